/*
 * Tests the engine host on a real GPU context. The tests cover frame timing and stop/start, the
 * choice of profile, the mapping of native input to stage coordinates, back-buffer configuration,
 * lost contexts, the program registry, key forwarding, and events that arrive before the context
 * exists. Most tests build the host with the fixture's createEngine. Those that need other
 * construction build the native stage and engine themselves and pump until the root exists.
 */
#include <gtest/gtest.h>

#include "engine/gpu/Image.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/KeyboardEvent.h"
#include "engine/scene/ResizeEvent.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchEvent.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextFieldView.h"
#include "platform/display3D/Stage3D.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "tests/engine/gpu/EngineFixture.h"

using engine::core::Engine;
using engine::display::Quad;
using enginetest::near;
using platform::Variant;
using platform::geom::Rectangle;

namespace {

// Adds helpers that record enter-frame times and drive one native frame.
class EngineHost : public enginetest::EngineFixture {
 protected:
  // Records the passed time of every enter-frame the stage delivers.
  void recordFrames() {
    // Needs the engine created first, since its stage receives the listener.
    auto& stage = *engine->stage();
    stage.addEventListener("enterFrame", engine::events::EventListener([this](engine::events::Event& e) {
      passed.push_back(dynamic_cast<engine::events::EnterFrameEvent&>(e).passedTime());
    }));
  }
  void nativeFrame() {
    // In these tests, a native enterFrame sent to the native stage is what drives an engine frame.
    platform::events::NativeEvent frame("enterFrame");
    nativeStage->dispatchEvent(frame);
  }
  // The passed time of each recorded frame, in seconds.
  std::vector<double> passed;
};

}  // namespace

TEST_F(EngineHost, PassedTimeIsCappedAtOneSecond) {
  createEngine();
  recordFrames();
  // Starting again makes time count from here, so only the advance that follows is measured.
  engine->start();
  platform::Clock::advanceFakeTime(3000);
  engine->nextFrame();
  platform::Clock::advanceFakeTime(16);
  engine->nextFrame();
  ASSERT_EQ(passed.size(), 2u);
  // 3000 ms of fake time gives 1.0 second rather than 3.
  EXPECT_DOUBLE_EQ(passed[0], 1.0);
  // A 16 ms step comes through unchanged as 0.016 s.
  EXPECT_NEAR(passed[1], 0.016, 1e-9);
}

TEST_F(EngineHost, StopAndStart) {
  createEngine();
  recordFrames();
  root().addChild(std::make_shared<Quad>(10, 10, 0xff0000));

  engine->stop();
  nativeFrame();
  EXPECT_TRUE(passed.empty()) << "stopped: no time passes";
  // The last-frame statistics report one draw call for the single red quad.
  EXPECT_EQ(backendDrawCalls(), 1u) << "stopped without suspension: frames are still drawn";

  // Once suspended, the native frame draws nothing, and the statistics still show the earlier
  // frame's single draw call.
  engine->stop(true);
  root().addChild(std::make_shared<Quad>(10, 10, 0x00ff00));
  nativeFrame();
  EXPECT_EQ(backendDrawCalls(), 1u) << "suspended: nothing is drawn";

  // These 5000 ms pass while stopped and are not counted, because start resets the reference time.
  platform::Clock::advanceFakeTime(5000);
  engine->start();
  platform::Clock::advanceFakeTime(20);
  nativeFrame();
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_NEAR(passed[0], 0.02, 1e-9) << "time counts from start()";
}

// With "auto", a software renderer is refused while other profiles remain; the last one is accepted.
TEST_F(EngineHost, ProfileFallback) {
  // Counts the context events that the host forwards.
  int hostContexts = 0;
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), kWidth, kHeight);
  engine = std::make_unique<Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                    nativeStage.get(), nullptr, nullptr, "auto", Variant("auto"));
  platform::Variant announced;
  engine->addEventListener("context3DCreate", engine::events::EventListener([&](engine::events::Event& e) {
    ++hostContexts;
    announced = e.data();
  }));
  // Falling back through profiles can take several passes, so more passes are allowed than the
  // default.
  ASSERT_TRUE(pumpUntil([&] { return engine->root() != nullptr; }, 100));
  EXPECT_EQ(announced.as<platform::display3D::Context3D>().get(), engine->context());
  const bool software = engine->context()->driverInfo().find("Software") != std::string::npos;
  // A software driver ends on the last profile, baselineConstrained; any other driver keeps
  // standard.
  EXPECT_EQ(engine->profile(), software ? "baselineConstrained" : "standard");
  EXPECT_EQ(hostContexts, 1) << "refused contexts never reach the host";
}

TEST_F(EngineHost, BadProfilesAreRefusedAtConstruction) {
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), kWidth, kHeight);
  auto make = [&](const Variant& profile) {
    Engine host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), nativeStage.get(), nullptr, nullptr,
                "auto", profile);
  };
  // A profile given as a number or as an empty array is refused.
  EXPECT_THROW(make(Variant(3)), platform::ArgumentError);
  EXPECT_THROW(make(Variant(platform::VariantArray{})), platform::ArgumentError);
  // A failed construction leaves no current engine and adds none to the list of all engines.
  EXPECT_EQ(Engine::current(), nullptr);
  EXPECT_TRUE(Engine::all().empty());
}

// A tap in native pixels reaches the touch processor in stage units.
TEST_F(EngineHost, ViewPortToStageMapping) {
  // The native stage is 1536 by 2048 pixels and the stage area is 700 by 933 units.
  createEngine(Variant("baselineConstrained"), false, 1536, 2048);
  engine->stage()->setStageWidth(700);
  engine->stage()->setStageHeight(933);
  double x = -1, y = -1;
  engine->stage()->addEventListener("touch", engine::events::EventListener([&](engine::events::Event& e) {
    auto& touchEvent = dynamic_cast<engine::events::TouchEvent&>(e);
    if (auto* touch = touchEvent.getTouch(engine->stage(), "began")) {
      x = touch->globalX();
      y = touch->globalY();
    }
  }));
  platform::events::MouseEvent down("mouseDown", 768, 1024);
  nativeStage->dispatchEvent(down);
  // The touch reaches the stage's listener only when the next frame processes it.
  engine->nextFrame();
  // 768 * 700 / 1536 = 350 and 1024 * 933 / 2048 = 466.5.
  EXPECT_DOUBLE_EQ(x, 350);
  EXPECT_DOUBLE_EQ(y, 466.5);
}

namespace {
// Records every back-buffer configuration.
class RecordingEngine : public Engine {
 public:
  using Engine::Engine;
  // Width and height of each configureBackBuffer call, in call order.
  std::vector<std::pair<int, int>> configurations;

 protected:
  void configureBackBuffer(int32_t width, int32_t height, int32_t antiAlias, bool depth, bool best) override {
    configurations.emplace_back(width, height);
    // Calls the base version so the back buffer is really configured.
    Engine::configureBackBuffer(width, height, antiAlias, depth, best);
  }
};
}  // namespace

TEST_F(EngineHost, BaselineConstrainedConfiguresSmallFirst) {
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), kWidth, kHeight);
  auto recording = std::make_unique<RecordingEngine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                                     nativeStage.get(), nullptr, nullptr, "auto",
                                                     Variant("baselineConstrained"));
  // Keeps a typed pointer before the fixture's engine member takes ownership.
  auto* host = recording.get();
  engine = std::move(recording);
  ASSERT_TRUE(pumpUntil([&] { return engine->root() != nullptr; }));
  using Sizes = std::vector<std::pair<int, int>>;
  // Under baselineConstrained, setup first configures 32 by 32 and then the full 64 by 64.
  EXPECT_EQ(host->configurations, (Sizes{{32, 32}, {64, 64}}));

  engine->viewPort().width = 48;
  engine->render();
  engine->render();
  // After the viewport width changes to 48, the first render configures 32 by 32 again and the
  // second configures the new 48 by 64.
  EXPECT_EQ(host->configurations, (Sizes{{32, 32}, {64, 64}, {32, 32}, {48, 64}}));
}

// A viewport clipped to nothing (a minimised window) configures nothing and draws nothing.
TEST_F(EngineHost, EmptyViewPortSkipsFrames) {
  createEngine();
  root().addChild(std::make_shared<Quad>(10, 10, 0xff0000));
  engine->render();
  EXPECT_EQ(backendDrawCalls(), 1u);
  // Moving the viewport to x 100 on a 64-wide native stage leaves no visible area.
  engine->viewPort().x = 100;  // entirely right of the native stage
  EXPECT_NO_THROW(engine->render());
  // The back buffer keeps its size, so nothing was reconfigured for the empty viewport.
  EXPECT_EQ(engine->context()->backBufferWidth(), kWidth);
  engine->viewPort().x = 0;
  engine->render();
  EXPECT_EQ(engine->backBufferWidth(), kWidth);
  // After the viewport comes back, the statistics still show one draw call for the quad.
  EXPECT_EQ(backendDrawCalls(), 1u);
}

namespace {
// A scene with a bitmap texture, a colour texture, a plain quad and a custom batch.
void buildScene(engine::display::Sprite& root) {
  // A 16 by 16 green bitmap with an 8 by 8 magenta top-left corner, so the drawn image has more
  // than one colour to compare.
  auto bitmap = enginetest::solidBitmap(16, 16, 0xFF00FF00);
  bitmap->fillRect(Rectangle(0, 0, 8, 8), 0xFFFF00FF);
  auto image = std::make_shared<engine::display::Image>(engine::textures::Texture::fromBitmapData(bitmap, true));
  image->setScaleX(2);
  image->setScaleY(2);
  root.addChild(image);
  // A texture made from a single colour rather than from a bitmap.
  auto colour = std::make_shared<engine::display::Image>(engine::textures::Texture::fromColor(8, 8, 0xFF2040C0));
  colour->setX(40);
  root.addChild(colour);
  auto quad = std::make_shared<Quad>(20, 10, 0xffff00);
  quad->setY(40);
  root.addChild(quad);
  // A batch filled by hand rather than produced from the display tree.
  auto batch = std::make_shared<engine::display::QuadBatch>();
  Quad part(6, 6, 0x00ffff);
  batch->addQuad(part);
  batch->setX(50);
  batch->setY(50);
  root.addChild(batch);
}
}  // namespace

TEST_F(EngineHost, LostContextIsRebuilt) {
  // The second argument turns on lost-context handling before the host is built.
  createEngine(Variant("baselineConstrained"), true);
  int contexts = 0, roots = 0;
  platform::display3D::Context3D* announced = nullptr;
  // Registered after createEngine, so only contexts made after the loss are counted.
  engine->addEventListener("context3DCreate", engine::events::EventListener([&](engine::events::Event& e) {
    ++contexts;
    announced = e.data().as<platform::display3D::Context3D>().get();
  }));
  // Stays zero, because a rebuild keeps the existing root.
  engine->addEventListener("rootCreated", engine::events::EventListener([&] { ++roots; }));
  buildScene(root());
  engine->render();
  auto before = readPixels();
  auto* oldContext = engine->context();

  engine->stage3D()->loseContext();
  // Waits for a context object that is new and also valid.
  ASSERT_TRUE(pumpUntil([&] { return engine->context() != oldContext && engine->contextValid(); }));
  EXPECT_EQ(contexts, 1);
  EXPECT_EQ(announced, engine->context()) << "the event carries the new context";
  EXPECT_EQ(roots, 0);
  engine->render();
  auto after = readPixels();
  ASSERT_EQ(before.size(), after.size());
  // Every pixel must match the frame drawn before the loss, within the default per-channel
  // tolerance.
  for (size_t i = 0; i < before.size(); ++i) ASSERT_TRUE(near(after[i], before[i])) << "pixel " << i;
}

TEST_F(EngineHost, LostContextWithoutHandlingIsFatal) {
  createEngine(Variant("baselineConstrained"), false);
  std::string fatal;
  engine->addEventListener("fatalError", engine::events::EventListener([&](engine::events::Event& e) {
    fatal = e.data().toString();
  }));
  engine->stage3D()->loseContext();
  // Without handling, the loss is reported through a fatalError event.
  ASSERT_TRUE(pumpUntil([&] { return !fatal.empty(); }));
  EXPECT_EQ(fatal, "The application lost the device context!");
  // The host stops itself after the fatal error.
  EXPECT_FALSE(engine->isStarted());
  auto& overlay = engine->nativeOverlay();
  // The overlay's second child is the text view that shows the message.
  ASSERT_EQ(overlay.numChildren(), 2);
  auto* text = dynamic_cast<platform::display::TextFieldView*>(overlay.getChildAt(1).get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "The application lost the device context!");
  EXPECT_EQ(text->backgroundColor(), 0x550000u);
  EXPECT_TRUE(nativeStage->hasOverlay());
}

TEST_F(EngineHost, ProgramRegistry) {
  createEngine();
  const std::string vertex = "m44 op, va0, vc1 \nmul v0, va1, vc0 \n";
  const std::string fragment = "mov oc, v0       \n";
  // Registering under an existing name replaces the program: the name now gives the second
  // program, which is a different object from the first.
  auto first = engine->registerProgramFromSource("test", vertex, fragment);
  auto second = engine->registerProgramFromSource("test", vertex, fragment);
  EXPECT_TRUE(engine->hasProgram("test"));
  EXPECT_EQ(engine->getProgram("test"), second);
  EXPECT_NE(first, second);
  engine->deleteProgram("test");
  EXPECT_FALSE(engine->hasProgram("test"));
  // After deletion, the name gives nullptr.
  EXPECT_EQ(engine->getProgram("test"), nullptr);
}

// Batches and filters keep their registration with the surface they registered on, so they can be
// released after the host is gone.
TEST_F(EngineHost, BatchesOutliveTheirHost) {
  createEngine();
  auto batch = std::make_shared<engine::display::QuadBatch>();
  // Destroys the host while the batch still exists.
  engine.reset();
  EXPECT_EQ(Engine::current(), nullptr);
  EXPECT_NO_THROW(batch->dispose());
}

TEST_F(EngineHost, KeysReachTheTreeOnlyWhileStarted) {
  createEngine();
  int keys = 0;
  root().addEventListener("keyDown", engine::events::EventListener([&](engine::events::KeyboardEvent& e) {
    ++keys;
    // While the host is started, preventing the engine's event also prevents the native one.
    e.preventDefault();
  }));
  // While stopped, the native key event is not forwarded, so the listener never runs and the
  // native default stays untouched.
  engine->stop();
  platform::events::KeyboardEvent whileStopped("keyDown", 0, platform::events::Keyboard::BACK);
  nativeStage->dispatchEvent(whileStopped);
  EXPECT_EQ(keys, 0);
  EXPECT_FALSE(whileStopped.isDefaultPrevented());
  engine->start();
  platform::events::KeyboardEvent whileStarted("keyDown", 0, platform::events::Keyboard::BACK);
  nativeStage->dispatchEvent(whileStarted);
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(whileStarted.isDefaultPrevented()) << "a prevented engine key prevents the native default";
}

// A resize that arrives before the context is delivered to the stage once the context is there.
TEST_F(EngineHost, ResizeWaitsForTheContext) {
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), kWidth, kHeight);
  // Uses the constructor's default arguments.
  engine = std::make_unique<Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                    nativeStage.get());
  int width = 0, height = 0, resizes = 0;
  engine->stage()->addEventListener("resize", engine::events::EventListener([&](engine::events::ResizeEvent& e) {
    width = e.width();
    height = e.height();
    ++resizes;
  }));
  nativeStage->setSize(50, 40);
  platform::events::NativeEvent resize("resize");
  nativeStage->dispatchEvent(resize);
  // The resize waits while no context exists.
  EXPECT_EQ(width, 0);
  ASSERT_TRUE(pumpUntil([&] { return engine->root() != nullptr; }));
  // It is delivered with the native size once the root exists.
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 40);
  // The waiting listener removed itself: a later context event sends nothing more.
  engine->dispatchEventWith("context3DCreate");
  // Only one resize was delivered in total.
  EXPECT_EQ(resizes, 1);
}

// Statistics asked for before the context appear once the root exists, and only once.
TEST_F(EngineHost, StatsAskedBeforeTheContextAppearWithTheRoot) {
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), kWidth, kHeight);
  engine = std::make_unique<Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                    nativeStage.get());
  // Asked for before any context exists.
  engine->showStats(true);
  ASSERT_TRUE(pumpUntil([&] { return engine->root() != nullptr; }));
  const int children = engine->stage()->numChildren();
  // The stage holds the root and the statistics display.
  EXPECT_GE(children, 2) << "root and statistics display";
  // A second rootCreated event adds no second statistics display.
  engine->dispatchEventWith("rootCreated");
  EXPECT_EQ(engine->stage()->numChildren(), children);
}

TEST_F(EngineHost, SettingsThatMustPrecedeTheHost) {
  createEngine();
  // Once a host exists, these static settings throw and keep their old value, false.
  EXPECT_THROW(Engine::handleLostContext(true), platform::IllegalOperationError);
  EXPECT_FALSE(Engine::handleLostContext());
  EXPECT_THROW(Engine::multitouchEnabled(true), platform::IllegalOperationError);
  EXPECT_FALSE(Engine::multitouchEnabled());
  Rectangle viewPort(1, 2, 3, 4);
  // Setting the viewport copies the rectangle, so changing the local one afterwards leaves x at 1.
  engine->viewPort(viewPort);
  viewPort.x = 9;
  EXPECT_EQ(engine->viewPort().x, 1);
  // The getter returns a reference to the stored rectangle, which other tests change directly.
  EXPECT_EQ(&engine->viewPort(), &engine->viewPort());
}
