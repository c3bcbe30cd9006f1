#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/content/TextField.h"
#include "engine/gpu/Engine.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameArea.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuSoundManager.h"
#include "platform/desktop/NativeApplication.h"
#include "game/framework/PreloaderState.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButtonBase.h"
#include "game/menus/LoseState.h"
#include "game/play/PauseState.h"
#include "game/play/PlayState.h"
#include "game/play/Tutorial.h"
#include "game/framework/ZuFlatButton.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "platform/services/desktop/ServiceOverlay.h"
#include "game/framework/Vandor.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "platform/Clock.h"
#include "platform/GLSurface.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/geom/Point.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/NativeEvent.h"
#include "platform/system/Capabilities.h"
#include "tests/support/GameHost.h"

namespace {

std::string embeddedFile(const std::string& name) {
  std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/bundle/embedded/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The whole start-up on a hidden window: the document object, the real bundle, the services of the
// fixture; frames and tweens driven by a fake clock.
class StartUpTest : public servicestest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::MainLoop::instance().clear();
    const double now = platform::Clock::isFake() ? platform::Clock::now() : 0;
    platform::Clock::setFakeTime(now + 1000);
    engine::motion::Ticker::setClock(nullptr);
    platform::Log::setSink([this](std::string_view line) { traces.emplace_back(line); });
    platform::system::Capabilities::setScreenResolution(640, 1136);
    game::ZuResourceManager::reset();
    game::ZuResourceManager::setEmbedded({embeddedFile("preload.png"), embeddedFile("digits_font_small.xml"),
                                          embeddedFile("digits_font_big.xml"), embeddedFile("text_font_small.xml"),
                                          embeddedFile("text_font_big.xml")});
    surface = std::make_unique<platform::GLSurface>(platform::GLSurface::Options{160, 284, true, false, "start-up"});
    nativeStage = std::make_unique<platform::display::Stage>(surface.get(), 160, 284, 0);
  }
  void TearDown() override {
    if (vandor && nativeStage) nativeStage->removeChild(vandor);
    vandor.reset();
    game::ZuStateManager::reset();
    game::FrameworkLinks::reset();
    game::ZuResourceManager::setHooks({});
    game::ZuResourceManager::setEmbedded({});
    game::ZuResourceManager::reset();  // its textures go while the context lives
    using engine::motion::Animation;
    for (auto* root : {Animation::_rootTimeline.get(), Animation::_rootFramesTimeline.get()})
      while (root && root->_first) root->_first->_enabled(false, false);
    // Killed tweens keep their targets until the library's sweep, every 60th tick: run it while the
    // window they were drawn on still exists.
    for (int i = 0; i < 60; ++i) frame();
    nativeStage.reset();
    surface.reset();
    platform::MainLoop::instance().clear();
    platform::Log::setSink(nullptr);
    platform::system::Capabilities::reset();
    game::Constants::SCREEN_HEIGHT = 800;
    ServicesFixture::TearDown();
  }
  // One pass of the program's loop at 60 frames a second.
  void frame() {
    platform::Clock::advanceFakeTime(1000.0 / 60);
    platform::MainLoop::instance().pump();
    platform::events::NativeEvent enterFrame(platform::events::NativeEvent::ENTER_FRAME);
    if (nativeStage) nativeStage->dispatchEvent(enterFrame);
    engine::motion::Ticker::tick();
  }
  // A press and a release at a point of the window, as the window delivers them, a frame after each.
  void tapWindow(double x, double y) {
    platform::events::MouseEvent down(platform::events::MouseEvent::MOUSE_DOWN, x, y, true);
    platform::events::MouseEvent up(platform::events::MouseEvent::MOUSE_UP, x, y);
    nativeStage->dispatchEvent(down);
    frame();
    nativeStage->dispatchEvent(up);
    frame();
  }
  // Frames until the first real screen is alone on the stack, at most `limit`.
  // A first game starts with the tutorial run; a profile with a best score with the main menu.
  bool runUntilFirstScreen(const std::string& screen = "game::PlayState", int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      frame();
      auto manager = game::ZuStateManager::getInstance();
      if (manager->statesCount() == 1 && manager->getTopState()->className() == screen) return true;
    }
    return false;
  }
  // What the window shows: the game's area drawn afresh where it lies, the native overlay above it.
  std::unique_ptr<platform::display::BitmapData> windowPicture() {
    auto canvas = std::make_unique<platform::display::BitmapData>(nativeStage->stageWidth(), nativeStage->stageHeight(),
                                                                  false, 0xff000000);
    const auto area = vandor->getEngine().viewPort();
    if (auto picture = vandor->getEngine().stage()->drawToBitmapData(nullptr, false))
      canvas->copyPixels(*picture, picture->rect(), platform::geom::Point(area.x, area.y));
    nativeStage->drawOverlay(*canvas);
    return canvas;
  }
  void tapEveryButtonOfTheMenuAndTheEndOfRun(int width, int height);
  bool traced(const std::string& part) const {
    for (const auto& line : traces)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<platform::GLSurface> surface;
  std::unique_ptr<platform::display::Stage> nativeStage;
  std::shared_ptr<game::Vandor> vandor;
  std::vector<std::string> traces;
};

TEST_F(StartUpTest, ReachesTheFirstScreenBehindTheLaunchPicture) {
  vandor = game::Vandor::start(*nativeStage);
  EXPECT_EQ(vandor->getEngine().stage()->stageWidth(), 700);
  EXPECT_EQ(vandor->getEngine().stage()->stageHeight(), 1242);
  EXPECT_DOUBLE_EQ(game::Constants::H_DIFF, 700.0 * 284 / 160 / 2 - 400);
  EXPECT_EQ(vandor->numChildren(), 1);  // the launch picture
  EXPECT_TRUE(services->ads->called("start 0a1b2c3d4e5f60718293a4b5c6d7e8f9 0"));
  EXPECT_TRUE(services->analytics->called("startSession"));

  ASSERT_TRUE(runUntilFirstScreen());
  EXPECT_EQ(vandor->numChildren(), 0);
  EXPECT_EQ(game::ZuResourceManager::getInstance().fontsRegistered(), 2);
  EXPECT_NE(engine::text::TextField::getBitmapFont("text"), nullptr);
  EXPECT_NE(engine::text::TextField::getBitmapFont("big_digits"), nullptr);
  EXPECT_FALSE(traced("[AssetManager]")) << "every bundle file loads";
  EXPECT_TRUE(services->ads->called("showBanner bottom"));
}

TEST_F(StartUpTest, Screenshot) {
  const char* dir = std::getenv("DRIFTON_TEST_SHOTS");
  if (!dir) GTEST_SKIP() << "set DRIFTON_TEST_SHOTS to a folder to get the pictures";
  vandor = game::Vandor::start(*nativeStage);
  auto shoot = [&](const std::string& name) { platform::display::PNGWriter::write(*windowPicture(), std::string(dir) + "/" + name); };
  for (int i = 0; i < 5; ++i) frame();
  shoot("startup-launch.png");
  ASSERT_TRUE(runUntilFirstScreen());
  shoot("startup-first-screen.png");
}

TEST_F(StartUpTest, EveryServiceFailingStillReachesTheFirstScreen) {
  services->failAll();
  vandor = game::Vandor::start(*nativeStage);
  ASSERT_TRUE(runUntilFirstScreen());
  EXPECT_EQ(game::ZuResourceManager::getInstance().fontsRegistered(), 2);
}

TEST_F(StartUpTest, FocusAndExitReachTheBannerAndTheProfile) {
  vandor = game::Vandor::start(*nativeStage);
  ASSERT_TRUE(runUntilFirstScreen());
  auto& app = platform::desktop::NativeApplication::nativeApplication();
  services->ads->calls.clear();
  platform::events::NativeEvent deactivate(platform::events::NativeEvent::DEACTIVATE);
  app.dispatchEvent(deactivate);
  EXPECT_TRUE(services->ads->called("destroyBanner"));
  EXPECT_FALSE(game::ZuSoundManager::getInstance().isFocused());
  platform::events::NativeEvent activate(platform::events::NativeEvent::ACTIVATE);
  app.dispatchEvent(activate);
  EXPECT_TRUE(services->ads->called("showBanner bottom"));
  EXPECT_TRUE(game::ZuSoundManager::getInstance().isFocused());

  game::GameData::getInstance().addGold(33);  // in memory only, until the exit
  EXPECT_FALSE(std::filesystem::exists(profileFile()));
  platform::events::NativeEvent exiting(platform::events::NativeEvent::EXITING);
  app.dispatchEvent(exiting);
  EXPECT_NE(readFile(profileFile()).find("\"gold\":33"), std::string::npos) << readFile(profileFile());
}

TEST_F(StartUpTest, TheWindowCanCloseWhileLoading) {
  game::Vandor::start(*nativeStage);  // held by the native stage alone, as the program holds it
  for (int i = 0; i < 3; ++i) frame();
  nativeStage.reset();
  EXPECT_EQ(game::Vandor::g_instance, nullptr);
  for (int i = 0; i < 10; ++i) frame();
}

TEST_F(StartUpTest, AProfileWithABestScoreStartsAtTheMainMenu) {
  writeProfileFile(R"({"bestScore": 6})");
  vandor = game::Vandor::start(*nativeStage);
  EXPECT_TRUE(runUntilFirstScreen("game::MainState"));
}

// Records where the touches reach the screens, in stage units.
class TouchRecorder : public game::ZuGameState {
 public:
  void onMouseDown(double x, double y) override { downs.emplace_back(x, y); }
  std::vector<std::pair<double, double>> downs;
};

TEST_F(StartUpTest, AWindowWiderThanThreeByFourHoldsTheGameInItsCentredThreeByFourArea) {
  nativeStage->setSize(400, 300);
  writeProfileFile(R"({"bestScore": 6})");
  vandor = game::Vandor::start(*nativeStage);
  auto& host = vandor->getEngine();
  // 225 x 300 pixels at x 87: the tablet's screen, 700 x 933 units.
  EXPECT_EQ(host.viewPort().x, 87);
  EXPECT_EQ(host.viewPort().width, 225);
  EXPECT_EQ(host.viewPort().height, 300);
  EXPECT_EQ(host.stage()->stageHeight(), 933);
  EXPECT_DOUBLE_EQ(game::Constants::H_DIFF, (700.0 * 4 / 3 - 800) / 2);
  EXPECT_EQ(vandor->x(), 87) << "the launch picture covers the game's area";
  ASSERT_TRUE(runUntilFirstScreen("game::MainState"));

  // A tap in the window reaches the screens through the area.
  auto recorder = std::make_shared<TouchRecorder>();
  game::ZuStateManager::getInstance()->pushState(recorder);
  tapWindow(87 + 225 * 0.25, 150);
  ASSERT_EQ(recorder->downs.size(), 1u);
  EXPECT_NEAR(recorder->downs[0].first, 175, 0.01);
  EXPECT_NEAR(recorder->downs[0].second, 933.0 / 2, 0.01);

  // A resize lays the game out again; a taller window is used whole.
  nativeStage->setSize(300, 600);
  platform::events::NativeEvent resize(platform::events::NativeEvent::RESIZE);
  nativeStage->dispatchEvent(resize);
  EXPECT_EQ(host.viewPort().x, 0);
  EXPECT_EQ(host.viewPort().width, 300);
  EXPECT_EQ(host.stage()->stageHeight(), 1400);
  EXPECT_DOUBLE_EQ(game::Constants::H_DIFF, 300);
  EXPECT_EQ(vandor->x(), 0);
  tapWindow(150, 300);
  ASSERT_EQ(recorder->downs.size(), 2u);
  EXPECT_NEAR(recorder->downs[1].first, 350, 0.01);
  EXPECT_NEAR(recorder->downs[1].second, 700, 0.01);
}

// Starts the game in a window of the size given, with the desktop's banner up, and taps every button of
// the main menu and of the end of a run at the centre of its picture: each is whole in the window, above
// the banner (which keeps the taps that land on it), and takes the tap.
void StartUpTest::tapEveryButtonOfTheMenuAndTheEndOfRun(int width, int height) {
  SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
  nativeStage->setSize(width, height);
  writeProfileFile(R"({"bestScore": 6})");
  // The desktop's banner lies over the bottom of the window and keeps the taps that land on it.
  auto program = testsupport::startProgram(*nativeStage);
  vandor = program.vandor;
  const auto& overlay = *program.overlay;
  ASSERT_TRUE(runUntilFirstScreen("game::MainState"));
  // The whole 700 x 800 design shows: the stage is in the window and at least as high as the design.
  const auto area = vandor->getEngine().viewPort();
  EXPECT_GE(area.x, 0);
  EXPECT_LE(area.right(), width);
  EXPECT_EQ(area.height, height);
  EXPECT_GE(game::Constants::H_DIFF, 0);

  auto tapEveryButton = [&](const char* screen, std::size_t atLeast) {
    for (int i = 0; i < 120; ++i) frame();  // past the entry animations
    auto buttons = testsupport::buttonsShown(*vandor);
    EXPECT_GE(buttons.size(), atLeast) << screen;
    for (auto& [button, rect] : buttons) {
      SCOPED_TRACE(std::string(screen) + ": " + button->className() + " at " + std::to_string(int(rect.x)) + ", " +
                   std::to_string(int(rect.y)));
      EXPECT_GE(rect.x, 0);
      EXPECT_GE(rect.y, 0);
      EXPECT_LE(rect.right(), width);
      EXPECT_LE(rect.bottom(), height - overlay.bannerHeight()) << "under the banner";
      int fired = 0;
      auto kept = button->callback;
      button->callback = [&fired] { ++fired; };
      tapWindow(rect.x + rect.width / 2, rect.y + rect.height / 2);
      button->callback = kept;
      EXPECT_EQ(fired, 1);
    }
  };
  tapEveryButton("menu", 5);

  auto play = std::make_shared<game::PlayState>(false);
  game::ZuStateManager::getInstance()->changeState(play);
  for (int i = 0; i < 30; ++i) frame();
  game::ZuStateManager::getInstance()->pushState(std::make_shared<game::LoseState>(4, 2, play->scoreLabel));
  tapEveryButton("end of run", 3);

  nativeStage->removeChild(vandor);
  vandor = program.vandor = nullptr;
}

TEST_F(StartUpTest, InLandscapeWindowsTheMenuAndTheEndOfRunAreWholeAndEveryButtonTakesATapWhereItIsDrawn) {
  for (auto [width, height] : {std::pair{1024, 768}, {800, 600}}) tapEveryButtonOfTheMenuAndTheEndOfRun(width, height);
}

// A window asked smaller than the smallest is raised to it, as the program does with its window and
// with `--size`; there the menu's buttons clear the banner in a 3:4 area, in bars and in the phone's shape.
TEST_F(StartUpTest, AtTheSmallestWindowEveryButtonIsWholeAboveTheBannerAndTakesATap) {
  for (auto [width, height] : {std::pair{300, 300}, {1000, 200}, {100, 400}}) {
    tapEveryButtonOfTheMenuAndTheEndOfRun(std::max(width, game::GameArea::MIN_WINDOW_WIDTH),
                                          std::max(height, game::GameArea::MIN_WINDOW_HEIGHT));
  }
}

// Rows of a picture where the window's own black shows at the left edge, the middle or the right edge.
int blackRows(const platform::display::BitmapData& picture) {
  int rows = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x : {0, picture.width() / 2, picture.width() - 1}) {
      if (picture.getPixel32(x, y) == 0xff000000) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// However tall the window, the sky fills the game from top to bottom: behind the launch picture, the menu
// and a run.
TEST_F(StartUpTest, InVeryTallWindowsTheSkyCoversTheWholeGame) {
  for (auto [width, height] : {std::pair{400, 1000}, {300, 1000}, {540, 1400}, {225, 1200}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    nativeStage->setSize(width, height);
    writeProfileFile(R"({"bestScore": 6})");
    vandor = game::Vandor::start(*nativeStage);
    for (int i = 0; i < 2; ++i) frame();
    ASSERT_EQ(vandor->numChildren(), 1);
    EXPECT_EQ(blackRows(*windowPicture()), 0) << "launch picture";
    ASSERT_TRUE(runUntilFirstScreen("game::MainState"));
    EXPECT_EQ(blackRows(*windowPicture()), 0) << "menu";
    game::ZuStateManager::getInstance()->changeState(std::make_shared<game::PlayState>(false));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(blackRows(*windowPicture()), 0) << "run";
    nativeStage->removeChild(vandor);
    vandor.reset();
  }
}

TEST_F(StartUpTest, AResizeDuringTheTutorialAndThePauseLaysOutTheScreensUnderneathToo) {
  nativeStage->setSize(540, 960);
  vandor = game::Vandor::start(*nativeStage);
  ASSERT_TRUE(runUntilFirstScreen());
  auto manager = game::ZuStateManager::getInstance();
  auto play = std::dynamic_pointer_cast<game::PlayState>(manager->getTopState());
  ASSERT_TRUE(play && play->tutorial);
  auto* stage = vandor->getEngine().stage();
  auto resize = [&](int width, int height) {
    nativeStage->setSize(width, height);
    platform::events::NativeEvent event(platform::events::NativeEvent::RESIZE);
    nativeStage->dispatchEvent(event);
    frame();
  };
  auto coversTheStage = [&](const engine::display::DisplayObject& veil) {
    const auto bounds = veil.getBounds(stage);
    return bounds.y <= 0 && bounds.bottom() >= stage->stageHeight();
  };
  std::shared_ptr<game::PauseState> pause;
  // The pause comes up at the third window, the one the run started in.
  for (auto [width, height] : {std::pair{400, 1000}, {1024, 768}, {540, 960}, {400, 1000}, {1024, 768}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (pause ? ", paused" : ""));
    resize(width, height);
    // Both halves of the tutorial's veil, from the top of the stage to its bottom.
    EXPECT_TRUE(coversTheStage(*play->tutorial->shaderLeft));
    EXPECT_TRUE(coversTheStage(*play->tutorial->shaderRight));
    // The score and the pause button keep their place under the top of the stage.
    EXPECT_NEAR(play->y() + play->scoreLabel->y(), game::PlayState::SCORE_TOP, 0.5);
    EXPECT_NEAR(play->y() + play->buttonPause->y(), game::PlayState::SCORE_TOP, 0.5);
    // The sky reaches the top and the bottom of the window (the side bars of a wide one are black).
    if (width < height) {
      EXPECT_EQ(blackRows(*windowPicture()), 0) << "sky";
    }
    if (pause) {
      EXPECT_TRUE(coversTheStage(*pause->shader));
    } else if (width == 540) {
      pause = std::make_shared<game::PauseState>();
      manager->pushState(pause);
      for (int i = 0; i < 30; ++i) frame();
    }
  }
}

TEST_F(StartUpTest, AScreenWithoutSizeStartsWithThePortraitDefault) {
  nativeStage->setSize(0, 0);
  vandor = game::Vandor::start(*nativeStage);
  EXPECT_EQ(vandor->getEngine().stage()->stageHeight(), 1242);
  EXPECT_DOUBLE_EQ(game::Constants::H_DIFF, 221.25);
  const auto area = vandor->getArea();
  EXPECT_EQ(area.width, game::StageMetrics::DEFAULT_SCREEN_WIDTH);
  EXPECT_EQ(area.height, game::StageMetrics::DEFAULT_SCREEN_HEIGHT);
  EXPECT_TRUE(area.equals(vandor->getEngine().viewPort())) << "the area the engine draws in";
}

}  // namespace
