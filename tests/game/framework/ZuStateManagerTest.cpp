/*
 * Tests the game's screen-stack manager through a game fixture that supplies the engine, the
 * manager and frame stepping. Each RecordingState appends "name:event" strings to the fixture's
 * log, so a test checks the order of lifecycle, logic and touch calls across the stack. The tests
 * cover push, pop and change, which screens get logic and animation each frame, and how touches
 * reach the promo overlay or the top screen. They also cover native events once the manager is on
 * the stage, the debug time divider, and the killing of tweens and weak callbacks when a screen is
 * popped. The shade tests step a tween frame and an engine frame together to time the fade through
 * white between two screens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Motion.h"
#include "engine/animation/Timeline.h"
#include "engine/animation/Vars.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchEvent.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/PreloaderState.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/ShadeOutState.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuFlatButton.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "tests/game/framework/Recorders.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::motion::Motion;
using engine::motion::Vars;
using gametest::RecordingState;
using gametest::ScriptedObject;
using Log = std::vector<std::string>;

// The log is a member so every state made through state() writes to the same list for the whole
// test.
class StateManagerTest : public testsupport::GameFixture {
 protected:
  std::shared_ptr<RecordingState> state(const std::string& name) { return std::make_shared<RecordingState>(name, log); }
  Log log;
};

TEST_F(StateManagerTest, PushPopAndChange) {
  auto a = state("a"), b = state("b"), c = state("c"), d = state("d");
  manager().pushState(a);
  EXPECT_EQ(log, (Log{"a:init"})) << "a push on an empty stack tells nobody";
  manager().pushState(b);
  manager().pushState(c);
  log.clear();
  manager().changeState(d);
  // changeState pops the stack from the top down; each newly exposed screen gets resume before its
  // own cleanup, and only then is the new screen initialised.
  EXPECT_EQ(log, (Log{"c:cleanup", "b:resume", "b:cleanup", "a:resume", "a:cleanup", "d:init"}));
  EXPECT_EQ(manager().statesCount(), 1);
  // The stack's display container holds only the new screen, and the popped screens are detached
  // and marked popped.
  EXPECT_EQ(manager().statesConstainer->numChildren(), 1);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(a->isPopped());
  log.clear();
  manager().popState();
  // A pop on an already empty stack logs nothing and leaves no top state.
  manager().popState();
  EXPECT_EQ(log, (Log{"d:cleanup"}));
  EXPECT_EQ(manager().getTopState(), nullptr);
}

// A frame before any push calls nothing. With two screens, only the top one gets logic, every
// screen gets the force update with the same dt, and only the bottom screen fills.
TEST_F(StateManagerTest, FrameRunsTheTopScreensLogicAndEveryScreensAnimation) {
  auto a = state("a"), b = state("b");
  engineFrame(0.05);
  EXPECT_TRUE(log.empty());
  manager().pushState(a);
  manager().pushState(b);
  log.clear();
  engineFrame(0.05);
  EXPECT_EQ(log, (Log{"b:logic"}));
  EXPECT_DOUBLE_EQ(b->lastLogicDt, 0.05);
  EXPECT_DOUBLE_EQ(a->lastForceDt, 0.05);
  EXPECT_DOUBLE_EQ(b->lastForceDt, 0.05);
  EXPECT_TRUE(a->lastFill);
  EXPECT_FALSE(b->lastFill);
  // Screens sit 220 stage units down on the default stage; the cover checks below rely on the same
  // offset.
  EXPECT_DOUBLE_EQ(a->y(), 220);

  auto promo = state("promo");
  log.clear();
  manager().pushPromoState(promo);
  // The overlay tells the screen under it pushTop and then pause, and gets no init of its own.
  EXPECT_EQ(log, (Log{"b:pushTop", "b:pause"}));
  log.clear();
  engineFrame(0.1);
  EXPECT_EQ(log, (Log{"promo:logic"}));
  // Logic goes to the overlay only, while the covered screen still gets the force update.
  EXPECT_DOUBLE_EQ(b->lastForceDt, 0.1) << "covered screens keep animating";
  EXPECT_FALSE(promo->lastFill);
}

// Touches go to the overlay when one is shown, or else to the top screen. The tap hook fires once
// per down/up pair.
TEST_F(StateManagerTest, TouchesGoToTheOverlayOrTheTopScreen) {
  int taps = 0;
  game::FrameworkLinks::get().onTap = [&] { ++taps; };
  manager().onMouseDown(1, 1);
  EXPECT_EQ(taps, 0) << "an empty stack takes no touch, not even the tap hook";
  auto a = state("a"), b = state("b"), promo = state("promo");
  manager().pushPromoState(promo);
  EXPECT_TRUE(log.empty()) << "an overlay over an empty stack tells nobody";
  manager().pushState(a);
  manager().pushState(b);
  log.clear();
  manager().onMouseMove(5, 5);
  // A move counts only between a down and an up; the move after the up is dropped the same way.
  EXPECT_TRUE(log.empty()) << "a move without a touch-down is dropped";
  manager().onMouseDown(5, 5);
  manager().onMouseMove(6, 6);
  manager().onMouseUp(6, 6);
  manager().onMouseMove(7, 7);
  EXPECT_EQ(log, (Log{"promo:down", "promo:move", "promo:up"}));
  EXPECT_EQ(taps, 1);
  manager().popPromoState();
  log.clear();
  manager().onMouseDown(5, 5);
  EXPECT_EQ(log, (Log{"b:down"}));
  EXPECT_TRUE(manager().isMouseDownNow());

  // The engine's touch event: the first touch on the stage, by phase.
  engine->stage()->addChild(mManager);  // shows the loading screen alone
  manager().pushState(state("c"));
  log.clear();
  auto touch = std::make_shared<engine::events::Touch>(0);
  touch->setTarget(engine->stage());
  touch->setGlobalX(30);
  touch->setGlobalY(40);
  // began maps to down, moved to move and ended to up. stationary and hover log nothing.
  for (const char* phase : {"began", "stationary", "moved", "hover", "ended"}) {
    touch->setPhase(phase);
    engine::events::TouchEvent event("touch", engine::events::TouchEvent::TouchList{touch});
    manager().onTouch(event);
  }
  EXPECT_EQ(log, (Log{"c:down", "c:move", "c:up"}));
}

// Putting the manager on the stage starts loading once, shows the PreloaderState as the only
// screen, and makes the manager the shared instance. It then hooks the native application's key
// and focus events.
TEST_F(StateManagerTest, OnTheStageItListensAndShowsTheLoadingScreen) {
  int loads = 0, exits = 0, lost = 0;
  auto& links = game::FrameworkLinks::get();
  links.startLoading = [&] { ++loads; };
  links.onExit = [&] { ++exits; };
  links.onLostFocus = [&] { ++lost; };
  engine->stage()->addChild(mManager);
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(manager().statesCount(), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<game::PreloaderState>(manager().getTopState()));
  EXPECT_EQ(game::ZuStateManager::getInstance(), mManager);

  auto a = state("a");
  manager().pushState(a);
  log.clear();
  engine->advanceTime(0.05);
  EXPECT_EQ(log, (Log{"a:logic"}));
  log.clear();

  auto& app = platform::desktop::NativeApplication::nativeApplication();
  platform::events::KeyboardEvent back("keyDown", 0, platform::events::Keyboard::BACK);
  // dispatchEvent returns false because the handler prevented the back key's default; another key
  // is left alone.
  EXPECT_FALSE(app.dispatchEvent(back)) << "the platform's own back action is prevented";
  platform::events::KeyboardEvent other("keyDown", 0, 65);
  EXPECT_TRUE(app.dispatchEvent(other));
  platform::events::NativeEvent deactivate(platform::events::NativeEvent::DEACTIVATE);
  app.dispatchEvent(deactivate);
  EXPECT_FALSE(engine->isStarted());
  platform::events::NativeEvent activate(platform::events::NativeEvent::ACTIVATE);
  app.dispatchEvent(activate);
  EXPECT_TRUE(engine->isStarted());
  platform::events::NativeEvent exiting(platform::events::NativeEvent::EXITING);
  app.dispatchEvent(exiting);
  // Only back and deactivate reach the screen; activate and exiting go to the engine and the
  // hooks.
  EXPECT_EQ(log, (Log{"a:back", "a:lostFocus"}));
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(exits, 1);

  // A reset instance stops listening.
  mManager.reset();
  game::ZuStateManager::reset();
  app.dispatchEvent(exiting);
  EXPECT_EQ(exits, 1);
}

// In debug builds, key 65 divides logic time by 5, so a 0.05 s frame gives 0.01 s of logic;
// release builds keep 1. Releasing the key restores 1.
TEST_F(StateManagerTest, TimeScaleKeysOnlyInDebugBuilds) {
  auto a = state("a");
  manager().pushState(a);
  manager().onKeyDown(65);
#ifdef NDEBUG
  EXPECT_EQ(manager().timeDevider, 1);
#else
  EXPECT_EQ(manager().timeDevider, 5);
#endif
  engineFrame(0.05);
  EXPECT_DOUBLE_EQ(a->lastLogicDt, 0.05 / manager().timeDevider);
  manager().onKeyUp(65);
  EXPECT_EQ(manager().timeDevider, 1);
}

// The back key's default is prevented even with no screen to forward it to.
TEST_F(StateManagerTest, BackKeyWithoutScreensStillSuppressesThePlatformAction) {
  platform::events::KeyboardEvent back("keyDown", 0, platform::events::Keyboard::BACK);
  manager().onNativeKeyDown(back);
  EXPECT_TRUE(back.isDefaultPrevented());
}

// Popping a screen kills tweens on the screen, on its display subtree, on objects listed through
// addGameObject but absent from the tree, and on timeline steps that target its subtree. Weak
// callbacks bound to the screen or to a listed object stop running, even though the test still
// holds the screen.
TEST_F(StateManagerTest, PoppedScreensTweensAreKilledAndItsCallbacksStop) {
  auto screen = state("s");
  auto picture = std::make_shared<game::ZuImage>(nullptr);
  auto holder = std::make_shared<game::ZuContainer>();
  holder->addChild(picture);
  screen->addChild(holder);
  auto loose = std::make_shared<ScriptedObject>();  // listed, never on the display tree
  screen->addGameObject(loose);
  manager().pushState(screen);
  int completions = 0;
  Motion::to(picture, 1, Vars().set("x", 100).onComplete([&] { ++completions; }));
  Motion::to(loose, 1, Vars().set("y", 100).onComplete([&] { ++completions; }));
  Motion::to(screen, 1, Vars().set("alpha", 0.5).onComplete([&] { ++completions; }));
  engine::motion::Timeline::create()->to(holder, 0.6, Vars().set("y", 50)).to(holder, 0.6, Vars().set("y", 0).onComplete([&] {
    ++completions;
  }));
  auto bound = game::weakCallback(screen.get(), [&](RecordingState&) { ++completions; });
  auto boundToObject = game::weakCallback(loose.get(), &ScriptedObject::killObject);
  // Half a second in: the picture has moved and the timeline's first 0.6 s step is partway to y
  // 50.
  tweenFor(0.5);
  const double x = picture->x(), y = holder->y();
  EXPECT_GT(x, 0);
  EXPECT_GT(y, 0);

  manager().popState();
  tweenFor(1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(picture->x(), x) << "stopped where it was";
  EXPECT_EQ(holder->y(), y) << "a timeline's tween of the subtree is killed too";
  bound();
  boundToObject();
  EXPECT_EQ(completions, 0);
  // The callback bound to killObject never ran, so the object stays alive.
  EXPECT_FALSE(loose->isDead());
}

// Once the screen itself is destroyed, a weak callback bound to it does nothing. Only the call
// made inside the scope counts.
TEST_F(StateManagerTest, CallbacksToADestroyedObjectDoNothing) {
  int calls = 0;
  std::function<void()> callback;
  {
    auto screen = state("gone");
    callback = game::weakCallback(screen.get(), [&](RecordingState&) { ++calls; });
    callback();
  }
  callback();
  EXPECT_EQ(calls, 1);
}

// A screen whose button pops it; nothing else holds the screen.
class SelfClosing : public game::ZuGameState {
 public:
  // The button is the screen's only GUI object, and the test keeps only a weak pointer to the
  // screen.
  SelfClosing() {
    auto close = std::make_shared<game::ZuButton2>("close", bind(&SelfClosing::onClose));
    addChild(close);
    addGuiObject(close);
  }
  void onClose() { game::ZuStateManager::getInstance()->popState(); }
};

TEST_F(StateManagerTest, ButtonThatPopsItsOwnScreen) {
  addTexture("close", 50, 50);
  std::weak_ptr<game::ZuGameState> watched;
  {
    auto screen = std::make_shared<SelfClosing>();
    watched = screen;
    manager().pushState(screen);
  }
  engineFrame();
  // The screen sits 220 units down the stage, so this tap lands on the button at the screen's
  // origin.
  manager().onMouseDown(0, 220);
  manager().onMouseUp(0, 220);
  EXPECT_EQ(manager().statesCount(), 0);
  // The popped screen is released once the touch dispatch returns, and the fixture records exactly
  // one sound.
  EXPECT_TRUE(watched.expired()) << "released once the walk that called it ended";
  EXPECT_EQ(sounds.size(), 1u);
}

// A screen that pops itself in its own update and whose flat button replaces the stack.
class Restless : public game::ZuGameState {
 public:
  // Pops itself from inside its own logic update, while the manager is still running the frame.
  void updateLogic(double dt) override {
    ZuGameState::updateLogic(dt);
    game::ZuStateManager::getInstance()->popState();
    updates++;
  }
  int updates = 0;
};

TEST_F(StateManagerTest, ScreenPoppedInsideItsOwnUpdate) {
  std::weak_ptr<Restless> watched;
  {
    auto screen = std::make_shared<Restless>();
    watched = screen;
    manager().pushState(state("below"));
    manager().pushState(screen);
  }
  engineFrame(0.1);
  EXPECT_TRUE(watched.expired());
  // The screen below is resumed last, after the popped screen is gone.
  EXPECT_EQ(log.back(), "below:resume");
}

class ShadeTest : public StateManagerTest {
 protected:
  void SetUp() override {
    StateManagerTest::SetUp();
    // The shade states need a "white" texture for their cover.
    addTexture("white", 16, 16);
  }
  // One step of the game: a ticker frame and an engine frame of the same length.
  void step(double seconds) {
    tweenFrame(seconds);
    engineFrame(seconds);
  }
};

// A ShadeInState over "old" fades to white over 0.35 s. On the frame that reaches full white, it
// swaps the stack for [next, ShadeOutState]. That fade-out then takes another 0.35 s and removes
// itself.
TEST_F(ShadeTest, ScreenChangeFadesThroughWhite) {
  auto old = state("old"), next = state("next");
  manager().pushState(old);
  auto shadeIn = std::make_shared<game::ShadeInState>(next);
  manager().pushState(shadeIn);
  EXPECT_EQ(log, (Log{"old:init", "old:pushTop"}));
  EXPECT_EQ(shadeIn->alpha(), 0);
  // The cover spans the whole stage, and a unit past each edge, once the screen is centred; after a
  // resize it spans the new stage.
  auto cover = shadeIn->getChildAt(0);
  // The cover starts one unit above the stage top, at -(220 + 1). It is 2 units taller than the
  // 1240-unit stage.
  EXPECT_DOUBLE_EQ(cover->y(), -221);
  EXPECT_DOUBLE_EQ(cover->height(), 1242);
  const double height = game::Constants::SCREEN_HEIGHT;
  game::Constants::SCREEN_HEIGHT = 1000;
  manager().layout();
  // With a 1000-unit screen height, the screen moves to y 100 and the cover follows to -(100 + 1).
  EXPECT_DOUBLE_EQ(shadeIn->y(), 100);
  EXPECT_DOUBLE_EQ(cover->y(), -101);
  EXPECT_DOUBLE_EQ(cover->height(), 1002);
  game::Constants::SCREEN_HEIGHT = height;
  manager().layout();

  // The library's clock subtracts start times, so each moment is checked a millisecond either side.
  log.clear();
  // 6 × 0.05 + 0.049 = 0.349 s, just short of the fade's end.
  for (int i = 0; i < 6; ++i) step(0.05);
  step(0.049);
  EXPECT_GT(shadeIn->alpha(), 0.9);
  EXPECT_LT(shadeIn->alpha(), 1);
  EXPECT_EQ(manager().getTopState(), shadeIn);
  step(0.002);  // 0.351 s
  EXPECT_EQ(shadeIn->alpha(), 1);
  ASSERT_EQ(manager().statesCount(), 2);
  EXPECT_EQ(manager().states[0], next);
  auto shadeOut = std::dynamic_pointer_cast<game::ShadeOutState>(manager().states[1]);
  ASSERT_TRUE(shadeOut);
  // Old gets resume and then cleanup as it is popped. Next gets init, then pushTop when the
  // shade-out goes on above it.
  EXPECT_EQ(log, (Log{"old:resume", "old:cleanup", "next:init", "next:pushTop"}));
  EXPECT_EQ(shadeOut->alpha(), 1);

  // The fade-out started with the frame that swapped the stack, at 0.351 s.
  log.clear();
  for (int i = 0; i < 6; ++i) step(0.05);
  step(0.049);  // 0.700 s
  EXPECT_GT(shadeOut->alpha(), 0);
  EXPECT_LT(shadeOut->alpha(), 0.1);
  EXPECT_EQ(manager().getTopState(), shadeOut);
  EXPECT_TRUE(log.empty()) << "the new screen runs no logic under the fade";
  step(0.002);  // 0.702 s
  EXPECT_EQ(manager().statesCount(), 1);
  // The frame that removes the shade-out resumes next and runs its logic at once.
  EXPECT_EQ(log, (Log{"next:resume", "next:logic"}));
}

// Over the whole fade (13 steps, 0.65 s), taps on the spot shared by the pause screen's button and
// next's button fire neither. The swap clears old and pause from the stack.
TEST_F(ShadeTest, FadeRemovesOverlaysAndSwallowsTaps) {
  addTexture("play", 100, 100);
  int fired = 0;
  auto old = state("old"), pause = state("pause"), next = state("next");
  auto button = std::make_shared<game::ZuFlatButton>("play", [&] { ++fired; });
  pause->addChild(button);
  pause->addGuiObject(button);
  auto nextButton = std::make_shared<game::ZuFlatButton>("play", [&] { ++fired; });
  next->addChild(nextButton);
  next->addGuiObject(nextButton);
  manager().pushState(old);
  manager().pushState(pause);
  manager().pushState(std::make_shared<game::ShadeInState>(next));
  for (int i = 0; i < 13; ++i) {
    step(0.05);
    manager().onMouseDown(0, 220);
    manager().onMouseUp(0, 220);
  }
  EXPECT_EQ(fired, 0);
  step(0.1);
  ASSERT_EQ(manager().statesCount(), 1);
  EXPECT_EQ(manager().getTopState(), next);
  manager().onMouseDown(0, 220);
  // The flat button fires on the down alone.
  EXPECT_EQ(fired, 1);
}

// What a player sees: the old screen, white over the whole display at 0.35 s, then the new screen.
TEST_F(ShadeTest, FadeAsDrawn) {
  addTexture("green", 700, 800, 0xff00c000);
  addTexture("red", 700, 800, 0xffc00000);
  engine->stage()->addChild(mManager);
  auto screenOf = [&](const std::string& picture) {
    auto screen = state(picture);
    auto back = game::Utils::CreateCenteredImage(picture);
    back->setX(350);
    back->setY(400);
    screen->addChild(back);
    return screen;
  };
  manager().changeState(screenOf("green"));
  manager().pushState(std::make_shared<game::ShadeInState>(screenOf("red")));
  step(0.05);
  auto pixelAt = [](const platform::display::BitmapData& b, double stageX, double stageY) {
    // Maps a stage point on the 700 × 1240 stage to the snapshot's pixel, whatever the snapshot's
    // size.
    return b.getPixel(static_cast<int>(stageX / 700 * b.width()), static_cast<int>(stageY / 1240 * b.height()));
  };
  auto near = [](std::uint32_t rgb, std::uint32_t expected) {
    // Each colour channel must lie within 3 of the expected value.
    for (int shift : {0, 8, 16})
      if (std::abs(int((rgb >> shift) & 0xff) - int((expected >> shift) & 0xff)) > 3) return false;
    return true;
  };
  // 0.05 s of 0.35 with the library's default ease: about a quarter white.
  auto early = snapshot("fade_0.05");
  EXPECT_TRUE(near(pixelAt(*early, 10, 10), 0x444444)) << std::hex << pixelAt(*early, 10, 10);
  EXPECT_TRUE(near(pixelAt(*early, 350, 620), 0x44d044)) << std::hex << pixelAt(*early, 350, 620);
  for (int i = 0; i < 6; ++i) step(0.05);
  // 0.05 + 0.301 = 0.351 s, past the fade-in's end.
  step(0.001);
  auto white = snapshot("fade_0.35");
  for (double y : {1.0, 620.0, 1238.0})
    for (double x : {1.0, 350.0, 698.0}) EXPECT_TRUE(near(pixelAt(*white, x, y), 0xffffff)) << x << ", " << y;
  for (int i = 0; i < 8; ++i) step(0.05);
  auto after = snapshot("fade_0.75");
  EXPECT_EQ(pixelAt(*after, 350, 620), 0xc00000u);
  // By 0.751 s the red picture shows at the centre; the stage top lies above the 800-unit picture,
  // which starts 220 down, so it stays black.
  EXPECT_EQ(pixelAt(*after, 350, 10), 0x000000u);
}

}  // namespace
