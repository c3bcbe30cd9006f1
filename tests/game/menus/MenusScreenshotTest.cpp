#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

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
#include "game/menus/CreditsState.h"
#include "game/menus/FreeCoinsButton.h"
#include "game/menus/LoseState.h"
#include "game/menus/OfferStateBase.h"
#include "game/play/Hero.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "game/services/AdsManager.h"
#include "platform/Clock.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/filesystem/File.h"
#include "platform/display3D/Context3D.h"
#include "platform/services/testing/RecordingServices.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

std::string embedded(const std::string& name) {
  std::ifstream in(platform::filesystem::File::applicationDirectory().resolvePath("embedded/" + name).nativePath(),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pictures of the end-of-run screen, the share offer, the rate request and the credits with the game's
// art, for a person to look at: the end of a played run (the bot taps until `score`, then a wrong tap),
// then the screen or overlay as it stands once its entry animation is over.
class MenusScreenshot {
 public:
  explicit MenusScreenshot(const std::filesystem::path& folder)
      : folder(folder),
        surface({kWidth, kHeight, true, false, "menus screenshot"}),
        nativeStage(&surface, kWidth, kHeight, 0x000000),
        host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &nativeStage),
        services(folder / "data") {}

  void start() {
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
    auto& resources = game::ZuResourceManager::getInstance();
    game::ZuResourceManager::setHooks({});
    game::ZuResourceManager::setEmbedded({embedded("preload.png"), embedded("digits_font_small.xml"),
                                          embedded("digits_font_big.xml"), embedded("text_font_small.xml"),
                                          embedded("text_font_big.xml")});
    resources.loadAll();
    for (int i = 0; i < 100000 && !resources.isLoaded(); ++i) {
      platform::Clock::advanceFakeTime(1);
      platform::MainLoop::instance().pump();
    }
    ASSERT_TRUE(resources.isLoaded());
    game::FrameworkLinks::get().texture = [](const std::string& name) {
      return game::ZuResourceManager::getInstance().getTexture(name);
    };
    manager = game::ZuStateManager::getInstance();
    static_cast<engine::display::Sprite*>(host.root())->addChild(manager);
    engine::motion::Ticker::tick();
    game::AdsManager::getInstance().init();
  }

  void frame() {
    platform::Clock::advanceFakeTime(1000.0 / 60);
    engine::motion::Ticker::tick();
    manager->update(1.0 / 60);
  }
  void seconds(double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) frame();
  }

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

  void shoot(const std::string& name) {
    host.render();
    platform::display::BitmapData picture(std::max(host.backBufferWidth(), 1), std::max(host.backBufferHeight(), 1),
                                          false, 0xFF000000);
    host.context()->drawToBitmapData(picture);
    platform::display::PNGWriter::write(picture, (folder / (name + ".png")).string());
  }

  // The rewarded video watched to its end, as the service reports it.
  void completeVideo() {
    services.ads->fireRewardedVideo(platform::services::Ads::INCENTIVE_COMPLETED);
    services.ads->fireRewardedVideo(platform::services::Ads::HIDE);
  }

  void stop() {
    manager->removeFromParent();
    manager.reset();
    game::ZuStateManager::reset();
    game::FrameworkLinks::reset();
    game::ZuResourceManager::reset();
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
  platform::GLSurface surface;
  platform::display::Stage nativeStage;
  engine::core::Engine host;
  platform::services::testing::RecordingServices services;
  std::shared_ptr<game::ZuStateManager> manager;
};

// Run by hand: DRIFTON_MENUS_SHOTS=folder game_menus_tests --gtest_also_run_disabled_tests
// --gtest_filter=MenusScreenshot.*
TEST(MenusScreenshot, DISABLED_Shoot) {
  const char* path = std::getenv("DRIFTON_MENUS_SHOTS");
  ASSERT_TRUE(path);
  const std::filesystem::path folder(path);
  std::filesystem::create_directories(folder);
  platform::MainLoop::instance().clear();
  platform::Clock::setFakeTime(1000);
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
