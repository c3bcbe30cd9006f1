#include <gtest/gtest.h>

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
#include "game/framework/GameData.h"
#include "game/framework/ZuSoundManager.h"
#include "platform/desktop/NativeApplication.h"
#include "game/framework/PreloaderState.h"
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
#include "platform/events/NativeEvent.h"
#include "platform/system/Capabilities.h"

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
  auto shoot = [&](const std::string& name) {
    platform::display::BitmapData canvas(nativeStage->stageWidth(), nativeStage->stageHeight(), false, 0xff000000);
    if (auto picture = vandor->getEngine().stage()->drawToBitmapData(nullptr, false))
      canvas.copyPixels(*picture, picture->rect(), platform::geom::Point(0, 0));
    nativeStage->drawOverlay(canvas);
    platform::display::PNGWriter::write(canvas, std::string(dir) + "/" + name);
  };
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

TEST_F(StartUpTest, AScreenWithoutSizeStartsWithThePortraitDefault) {
  nativeStage->setSize(0, 0);
  vandor = game::Vandor::start(*nativeStage);
  EXPECT_EQ(vandor->getEngine().stage()->stageHeight(), 1242);
  EXPECT_DOUBLE_EQ(game::Constants::H_DIFF, 221.25);
}

}  // namespace
