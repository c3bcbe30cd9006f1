#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "engine/scene/Stage.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/CharButton.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/framework/ZuButton2.h"
#include "game/menus/SettingsButton.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// Share of the pixels inside `object`'s box that change when it is hidden: how much of it shows in
// the picture.
double shownShare(testsupport::GameHost& screens, engine::display::DisplayObject& object) {
  auto* stage = screens.host.stage();
  const auto box = object.getBounds(stage);
  const auto with = screens.shoot();
  const bool visible = object.visible();
  object.setVisible(false);
  const auto without = screens.shoot();
  object.setVisible(visible);
  const double scale = double(with->width()) / stage->stageWidth();
  const int left = std::clamp(int(box.x * scale), 0, with->width());
  const int right = std::clamp(int((box.x + box.width) * scale), 0, with->width());
  const int top = std::clamp(int(box.y * scale), 0, with->height());
  const int bottom = std::clamp(int((box.y + box.height) * scale), 0, with->height());
  int changed = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) changed += with->getPixel32(x, y) != without->getPixel32(x, y);
  const int area = (right - left) * (bottom - top);
  return area > 0 ? double(changed) / area : 0;
}

template <typename T>
std::shared_ptr<T> childOf(const engine::display::DisplayObjectContainer& parent) {
  for (int i = 0; i < parent.numChildren(); ++i)
    if (auto child = std::dynamic_pointer_cast<T>(parent.getChildAt(i))) return child;
  return nullptr;
}

// The menus with the game's art and fonts on a hidden window: each picture shows what its name says.
// The pictures stay in the build tree's menu_screenshots/ for a person to look at.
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
  auto menu = std::make_shared<game::MainState>();
  manager->changeState(menu);
  screens.frames(60);
  shoot("main_menu");
  auto settings = childOf<game::SettingsButton>(*menu);
  ASSERT_NE(settings, nullptr);
  // The title and the menu buttons are drawn; the drop-down is folded away.
  using Shown = engine::display::DisplayObject*;
  for (Shown shown : {Shown(menu->title.get()), Shown(settings.get()), Shown(menu->buttonAchievements.get()),
                      Shown(menu->buttonLeaderboards.get())})
    EXPECT_GT(shownShare(screens, *shown), 0.3) << shown->className();
  for (const auto& folded : settings->buttons) EXPECT_EQ(shownShare(screens, *folded), 0) << folded->className();

  const double hDiff = game::Constants::H_DIFF;
  manager->onMouseDown(95, 710 + hDiff);
  manager->onMouseUp(95, 710 + hDiff);
  screens.frames(40);
  shoot("settings_open");
  // Credits, sound and music stand open in a column above the settings button.
  EXPECT_EQ(settings->state, game::SettingsButton::STATE_SHOWED);
  double below = settings->getBounds(screens.host.stage()).y;
  for (const auto& button : settings->buttons) {
    EXPECT_GT(shownShare(screens, *button), 0.3) << button->className();
    const double top = button->getBounds(screens.host.stage()).y;
    EXPECT_LT(top, below) << button->className();
    below = top;
  }

  auto selection = std::make_shared<game::SelectCharacterState2>(false);
  manager->changeState(selection);
  screens.frames(30);
  ASSERT_EQ(manager->getTopState(), selection);
  const double before = selection->layer->y();
  manager->onMouseDown(350, 700 + hDiff);
  for (int i = 1; i <= 10; ++i) {
    screens.frames(1);
    manager->onMouseMove(350, 700 - 20 * i + hDiff);
  }
  manager->onMouseUp(350, 500 + hDiff);
  screens.frames(60);
  shoot("selection");
  // The grid of characters shows, moved up by the swipe.
  EXPECT_LT(selection->layer->y(), before - 150);
  EXPECT_GT(shownShare(screens, *selection->layer), 0.2);
  ASSERT_FALSE(selection->icons.empty());
  // Three rows of icons at least stand whole in the band.
  int iconsShown = 0;
  for (const auto& icon : selection->icons) iconsShown += icon->visible() && shownShare(screens, *icon) > 0.15;
  EXPECT_GE(iconsShown, 9);

  game::GameData::reset();
}

}  // namespace
