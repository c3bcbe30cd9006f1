#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// The menus with the game's art and fonts on a hidden window; the pictures stay in the build tree's menu_screenshots/
// of the build folder for a person to look at.
TEST(MenuScreenshotTest, MainMenuSettingsAndSelection) {
  testsupport::GameHost screens(kWidth, kHeight, "menu screenshot");
  screens.loadGameAssets();
  EXPECT_EQ(game::ZuResourceManager::getInstance().fontsRegistered(), 2);
  game::GameData::reset();
  game::GameData::getInstance().addGold(130);

  auto* manager = &screens.startStateManager();
  const std::filesystem::path dir = std::filesystem::path(DRIFTON_BINARY_DIR) / "menu_screenshots";
  std::filesystem::create_directories(dir);
  auto shoot = [&](const std::string& name) { screens.shoot((dir / (name + ".png")).string()); };

  game::Utils::setSeed(4);
  manager->changeState(std::make_shared<game::MainState>());
  screens.frames(60);
  shoot("main_menu");
  const double hDiff = game::Constants::H_DIFF;
  manager->onMouseDown(95, 710 + hDiff);
  manager->onMouseUp(95, 710 + hDiff);
  screens.frames(40);
  shoot("settings_open");

  manager->changeState(std::make_shared<game::SelectCharacterState2>(false));
  screens.frames(30);
  manager->onMouseDown(350, 700 + hDiff);
  for (int i = 1; i <= 10; ++i) {
    screens.frames(1);
    manager->onMouseMove(350, 700 - 20 * i + hDiff);
  }
  manager->onMouseUp(350, 500 + hDiff);
  screens.frames(60);
  shoot("selection");
  for (const char* name : {"main_menu", "settings_open", "selection"})
    EXPECT_GT(std::filesystem::file_size(dir / (std::string(name) + ".png")), 10000u) << name;

  game::GameData::reset();
}

}  // namespace
