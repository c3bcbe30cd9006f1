#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/framework/GameData.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/play/AddCoinEffect.h"
#include "game/play/Cloud.h"
#include "game/play/Hero.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "tests/support/GameHost.h"

namespace {

// Pictures for a person judging the art against what lies behind it: the menu with a cloud behind
// "tap to play", a run on each of the six skies with a cloud behind the score and the pig on the
// track, the coin gains over each sky, the tutorial, the end of a run and the selection with its
// "selected" sign.
// Run by hand: DRIFTON_ART_SHOTS=folder [DRIFTON_ART_SIZE=360x640] game_menus_tests --gtest_also_run_disabled_tests
// --gtest_filter=ArtShots.*
class ArtShots {
 public:
  ArtShots(const std::filesystem::path& folder, int width, int height)
      : folder(folder), screens(width, height, "art shots") {
    screens.loadGameAssets();
    manager = &screens.startStateManager();
  }

  void shoot(const std::string& name) { screens.shoot((folder / (name + ".png")).string()); }

  // A cloud of the screen's own sky whose centre shows at (x, y) on the next frame.
  template <typename Screen>
  void cloudAt(Screen& screen, const std::shared_ptr<engine::display::DisplayObject>& layer, const std::string& prefix,
               double x, double y) {
    auto cloud = std::make_shared<game::Cloud>(layer, 0, 0, prefix);
    cloud->startX = x - (layer ? 0.2 * layer->x() : 0);
    cloud->startY = y - (layer ? 0.2 * layer->y() : 0);
    cloud->dirX = cloud->dirY = 0;
    screen.addGameObjectAt(cloud, screen.cloudLayer.get());
  }

  void tap(const game::PlayState& play, bool wrong = false) {
    const auto& next = *play.tilesWay.at(static_cast<std::size_t>(play.curTileIndex) + 1);
    const bool jump = (next.zIndex != play.hero->zIndex - 1) != wrong;
    manager->onMouseDown(jump ? 100 : 600, 500);
    manager->onMouseUp(jump ? 100 : 600, 500);
    screens.frames(15);
  }

  // A run played to `score`, then a wrong tap; its end-of-run screen once shown.
  void endOfRun(int score) {
    game::Utils::setSeed(5);
    auto play = std::make_shared<game::PlayState>(false);
    manager->changeState(play);
    screens.frames(40);
    while (play->score < score && !play->waitLose) tap(*play);
    tap(*play, true);
    screens.frames(300);
  }

  std::filesystem::path folder;
  testsupport::GameHost screens;
  game::ZuStateManager* manager = nullptr;
};

TEST(ArtShots, DISABLED_Shoot) {
  const char* path = std::getenv("DRIFTON_ART_SHOTS");
  ASSERT_TRUE(path);
  std::filesystem::create_directories(path);
  int width = 360, height = 640;
  if (const char* size = std::getenv("DRIFTON_ART_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
  ArtShots shots(path, width, height);
  game::GameData::reset();
  game::GameData::getInstance().addGold(130);

  game::Utils::setSeed(4);
  auto menu = std::make_shared<game::MainState>();
  shots.manager->changeState(menu);
  shots.screens.frames(60);
  shots.cloudAt(*menu, nullptr, "", 350, 580);
  shots.screens.frames(1);
  shots.shoot("menu_cloud");

  // The pig on each track; a cloud behind the score and the start hints.
  game::GameData::getInstance().unlockCharacter(9);
  game::GameData::getInstance().setCurrenctRagdollID(9);
  bool shot[6] = {};
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    game::Utils::setSeed(seed);
    auto play = std::make_shared<game::PlayState>(false);
    shots.manager->changeState(play);
    shots.screens.frames(40);
    if (shot[play->currentSetting]) continue;
    shot[play->currentSetting] = true;
    shots.cloudAt(*play, play->tilesLayer, play->currentPrefix, 350, play->scoreLabel->y());
    shots.cloudAt(*play, play->tilesLayer, play->currentPrefix, 165, 758);
    shots.screens.frames(1);
    shots.shoot("run_sky_" + std::to_string(play->currentSetting));
    // The coin-gain effects of the five values, in their colours, over this sky.
    for (int value = 1; value <= 5; ++value) {
      play->addGameObjectAtPos(play->makeCoinEffect(value), play->tilesLayerFront.get(),
                               play->hero->x() + (value - 3) * 90, play->hero->y() - 50);
    }
    shots.screens.frames(20);
    shots.shoot("coins_sky_" + std::to_string(play->currentSetting));
  }
  game::GameData::getInstance().setCurrenctRagdollID(0);

  game::Utils::setSeed(3);
  auto tutorial = std::make_shared<game::PlayState>(true);
  shots.manager->changeState(tutorial);
  shots.screens.frames(40);
  shots.tap(*tutorial);
  shots.tap(*tutorial);
  shots.screens.frames(8);
  shots.shoot("tutorial");

  game::GameData::getInstance().onEndGame(88);
  shots.endOfRun(8);
  shots.shoot("end_of_run");

  shots.manager->changeState(std::make_shared<game::SelectCharacterState2>(false));
  shots.screens.frames(60);
  shots.shoot("selection");
  shots.screens.stop();
  game::GameData::reset();
}

}  // namespace
