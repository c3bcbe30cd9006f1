#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/framework/GameData.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/CreditsState.h"
#include "game/menus/LoseState.h"
#include "game/play/Hero.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "game/services/AdsManager.h"
#include "platform/services/Ads.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// Pictures of the end-of-run screen, the share offer, the rate request and the credits with the game's
// art, for a person to look at: the end of a played run (the bot taps until `score`, then a wrong tap),
// then the screen or overlay as it stands once its entry animation is over.
class MenusScreenshot {
 public:
  explicit MenusScreenshot(const std::filesystem::path& folder)
      : folder(folder), screens(kWidth, kHeight, "menus screenshot"), services(folder / "data") {}

  void start() {
    screens.loadGameAssets(true);
    manager = &screens.startStateManager();
    game::AdsManager::getInstance().init();
  }

  void frame() { screens.frame(); }
  void seconds(double s) { screens.frames(int(s * 60 + 0.5)); }

  // A played run that ends at `score` with a wrong tap; its end-of-run screen on top.
  std::shared_ptr<game::LoseState> endOfRun(int score) {
    game::Utils::setSeed(5);
    auto play = std::make_shared<game::PlayState>(false);
    manager->changeState(play);
    seconds(0.7);
    while (play->score < score && !play->waitLose) tapRight(jumpNeeded(*play));
    tapRight(!jumpNeeded(*play));
    for (int n = 0; n < 600 && !std::dynamic_pointer_cast<game::LoseState>(manager->getTopState()); ++n) frame();
    return std::dynamic_pointer_cast<game::LoseState>(manager->getTopState());
  }

  void shoot(const std::string& name) { screens.shoot((folder / (name + ".png")).string()); }

  // The rewarded video watched to its end, as the service reports it.
  void completeVideo() {
    services.ads->fireRewardedVideo(platform::services::Ads::INCENTIVE_COMPLETED);
    services.ads->fireRewardedVideo(platform::services::Ads::HIDE);
  }

  void stop() {
    screens.stop();
    game::AdsManager::reset();
  }

 private:
  static bool jumpNeeded(const game::PlayState& play) {
    const auto& next = *play.tilesWay.at(static_cast<std::size_t>(play.curTileIndex) + 1);
    return next.zIndex != play.hero->zIndex - 1;
  }
  void tapRight(bool jump) {
    manager->onMouseDown(jump ? 100 : 600, 500);
    manager->onMouseUp(jump ? 100 : 600, 500);
    for (int i = 0; i < 15; ++i) frame();
  }

  std::filesystem::path folder;
  testsupport::GameHost screens;
  platform::services::testing::RecordingServices services;
  game::ZuStateManager* manager = nullptr;
};

// Run by hand: DRIFTON_MENUS_SHOTS=folder game_menus_tests --gtest_also_run_disabled_tests
// --gtest_filter=MenusScreenshot.*
TEST(MenusScreenshot, DISABLED_Shoot) {
  const char* path = std::getenv("DRIFTON_MENUS_SHOTS");
  ASSERT_TRUE(path);
  const std::filesystem::path folder(path);
  std::filesystem::create_directories(folder);
  MenusScreenshot shots(folder);
  shots.start();
  game::GameData::reset();
  game::GameData::getInstance().addGold(13);
  auto lose = shots.endOfRun(12);
  ASSERT_NE(lose, nullptr);
  shots.seconds(1.3);
  shots.shoot("end_of_run");

  // The reward: the characters button wears its badge, the coins fly into the gold display.
  game::GameData::getInstance().addGold(10);
  lose = shots.endOfRun(4);
  ASSERT_NE(lose, nullptr);
  shots.seconds(1.5);
  ASSERT_NE(lose->freeCoins, nullptr);
  lose->onFreeCoinsTouch();
  shots.completeVideo();
  shots.seconds(1.2);
  shots.shoot("end_of_run_reward");

  auto best = shots.endOfRun(135);
  ASSERT_NE(best, nullptr);
  shots.seconds(1.5 + 1.2);
  shots.shoot("share_offer");

  while (game::GameData::getInstance().getGamesPlayed() < 29) game::GameData::getInstance().onEndGame(0);
  ASSERT_NE(shots.endOfRun(3), nullptr);
  shots.seconds(1.5 + 0.6);
  shots.shoot("rate_offer");

  shots.endOfRun(3);
  auto credits = std::make_shared<game::CreditsState>();
  game::ZuStateManager::getInstance()->pushState(credits);
  shots.seconds(0.6);
  shots.shoot("credits");
  shots.stop();
}

}  // namespace
