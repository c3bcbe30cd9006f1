#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/StageMetrics.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "platform/Clock.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

std::string bundleFile(const std::string& name) {
  std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/bundle/embedded/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The menus with the game's art and fonts on a hidden window; the pictures stay in the build tree's menu_screenshots/
// of the build folder for a person to look at.
TEST(MenuScreenshotTest, MainMenuSettingsAndSelection) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  platform::Clock::setFakeTime((platform::Clock::isFake() ? platform::Clock::now() : 0) + 1000);
  engine::motion::Ticker::setClock(nullptr);
  platform::GLSurface surface({kWidth, kHeight, true, false, "menu screenshot"});
  platform::display::Stage nativeStage(&surface, kWidth, kHeight, 0x000000);
  engine::core::Engine host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &nativeStage);
  for (int i = 0; i < 50 && !host.root(); ++i) {
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
  ASSERT_TRUE(host.root()) << "no GPU context";
  const auto metrics = game::StageMetrics::forScreen(kWidth, kHeight);
  game::Constants::SCREEN_HEIGHT = metrics.screenHeight;
  game::Constants::H_DIFF = metrics.hDiff;
  host.stage()->setStageWidth(metrics.stageWidth);
  host.stage()->setStageHeight(metrics.stageHeight);
  host.start();

  game::ZuResourceManager::reset();
  game::ZuResourceManager::setEmbedded({"", bundleFile("digits_font_small.xml"), bundleFile("digits_font_big.xml"),
                                        bundleFile("text_font_small.xml"), bundleFile("text_font_big.xml")});
  game::ZuResourceManager::setHooks({});
  auto& resources = game::ZuResourceManager::getInstance();
  resources.loadAll();
  for (int i = 0; i < 100000 && !resources.isLoaded(); ++i) {
    platform::Clock::advanceFakeTime(1);
    platform::MainLoop::instance().pump();
  }
  ASSERT_TRUE(resources.isLoaded());
  EXPECT_EQ(resources.fontsRegistered(), 2);
  game::GameData::reset();
  game::GameData::getInstance().addGold(130);

  auto manager = game::ZuStateManager::getInstance();
  static_cast<engine::display::Sprite*>(host.root())->addChild(manager);
  engine::motion::Ticker::tick();
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      platform::Clock::advanceFakeTime(1000.0 / 60);
      engine::motion::Ticker::tick();
      manager->update(1.0 / 60);
    }
  };
  const std::filesystem::path dir = std::filesystem::path(DRIFTON_BINARY_DIR) / "menu_screenshots";
  std::filesystem::create_directories(dir);
  auto shoot = [&](const std::string& name) {
    host.render();
    platform::display::BitmapData picture(std::max(host.backBufferWidth(), 1), std::max(host.backBufferHeight(), 1),
                                          false, 0xFF000000);
    host.context()->drawToBitmapData(picture);
    platform::display::PNGWriter::write(picture, (dir / (name + ".png")).string());
    return picture.getPixel(kWidth / 2, kHeight / 2);
  };

  game::Utils::setSeed(4);
  manager->changeState(std::make_shared<game::MainState>());
  frames(60);
  shoot("main_menu");
  const double hDiff = game::Constants::H_DIFF;
  manager->onMouseDown(95, 710 + hDiff);
  manager->onMouseUp(95, 710 + hDiff);
  frames(40);
  shoot("settings_open");

  manager->changeState(std::make_shared<game::SelectCharacterState2>(false));
  frames(30);
  manager->onMouseDown(350, 700 + hDiff);
  for (int i = 1; i <= 10; ++i) {
    frames(1);
    manager->onMouseMove(350, 700 - 20 * i + hDiff);
  }
  manager->onMouseUp(350, 500 + hDiff);
  frames(60);
  shoot("selection");
  for (const char* name : {"main_menu", "settings_open", "selection"})
    EXPECT_GT(std::filesystem::file_size(dir / (std::string(name) + ".png")), 10000u) << name;

  manager->removeFromParent();
  game::ZuStateManager::reset();
  game::FrameworkLinks::reset();
  using engine::motion::Animation;
  for (auto* root : {Animation::_rootTimeline.get(), Animation::_rootFramesTimeline.get()})
    while (root && root->_first) root->_first->_enabled(false, false);
  game::ZuResourceManager::setEmbedded({});
  game::ZuResourceManager::reset();
  game::GameData::reset();
  platform::MainLoop::instance().clear();
}

}  // namespace
