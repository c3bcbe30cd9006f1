#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ServicesFixture.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuSoundManager.h"
#include "game/services/AdsManager.h"
#include "platform/Json.h"

using game::AdsManager;
using game::GameData;
using game::ZuSoundManager;

namespace {

class AdsManagerTest : public servicestest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    game::Constants::ADS_PUBLISHER_ID = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
    ads().init();
  }
  AdsManager& ads() { return AdsManager::getInstance(); }
  int countCalls(const std::string& call) {
    int n = 0;
    for (const auto& c : services->ads->calls) n += c == call;
    return n;
  }
  int savedGold() {
    return int(platform::Json::parse(readFile(profileFile())).mapPtr()->get("gold").toNumber());
  }
};

TEST_F(AdsManagerTest, StartsTheServiceWithoutTheBanner) {
  EXPECT_TRUE(ads().isStarted());
  EXPECT_EQ(services->ads->calls.front(), "start 0a1b2c3d4e5f60718293a4b5c6d7e8f9 0");
  EXPECT_TRUE(services->ads->called("fetchRewardedVideo"));
  EXPECT_FALSE(services->ads->called("showBanner bottom"));
}

TEST_F(AdsManagerTest, EverySixthFinishedRunShowsAnInterstitial) {
  for (int run = 1; run <= 5; ++run) ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 0);
  ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 1);
  EXPECT_EQ(services->analytics->events.back().first, "show interstitials");

  // A full-screen ad in between starts the count again.
  for (int run = 1; run <= 3; ++run) ads().onEndLevel();
  services->ads->fireInterstitial("show");
  for (int run = 1; run <= 5; ++run) ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 1);
  ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 2);
}

TEST_F(AdsManagerTest, AWatchedVideoPaysTwentyGoldSavedAndAnInterruptedOneNothing) {
  ads().onEndLevel();
  ASSERT_TRUE(ads().canGiveFreeCoins());
  int callbacks = 0;
  ads().showMotivatedVideo([&] { ++callbacks; });
  EXPECT_TRUE(services->ads->called("showRewardedVideo"));
  services->ads->fireRewardedVideo("show");
  services->ads->fireRewardedVideo("incentive_completed");
  services->ads->fireRewardedVideo("hide");
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_EQ(savedGold(), 20);
  EXPECT_EQ(callbacks, 1);

  // A stray completion with no video on screen pays nothing more.
  services->ads->fireRewardedVideo("incentive_completed");
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_EQ(callbacks, 1);

  // Offered again at the fifth finished run after the reward.
  for (int run = 1; run <= 4; ++run) {
    ads().onEndLevel();
    EXPECT_FALSE(ads().canGiveFreeCoins()) << run;
  }
  ads().onEndLevel();
  EXPECT_TRUE(ads().canGiveFreeCoins());

  ads().showMotivatedVideo([&] { ++callbacks; });
  services->ads->fireRewardedVideo("show");
  services->ads->fireRewardedVideo("incentive_incomplete");
  services->ads->fireRewardedVideo("hide");
  services->ads->fireRewardedVideo("incentive_completed");  // late: still nothing
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(ads().canGiveFreeCoins());
}

TEST_F(AdsManagerTest, AShownVideoPaysOnceOnItsCompletionBeforeOrAfterItsHide) {
  struct Case {
    const char* name;
    int shown;
    std::vector<const char*> events;
    int paid;
  };
  const std::vector<Case> cases{
      {"completion, then hide", 1, {"show", "incentive_completed", "hide"}, 1},
      {"hide, then completion", 1, {"show", "hide", "incentive_completed"}, 1},
      {"two completions", 1, {"show", "incentive_completed", "hide", "incentive_completed"}, 1},
      {"two completions after hide", 1, {"show", "hide", "incentive_completed", "incentive_completed"}, 1},
      {"no video shown", 0, {"show", "incentive_completed", "hide"}, 0},
      {"incomplete, then a late completion", 1, {"show", "incentive_incomplete", "hide", "incentive_completed"}, 0},
      {"failed to show", 1, {"failed", "incentive_completed"}, 0},
      {"broke", 1, {"error", "incentive_completed"}, 0},
      {"a second video before the first one's late completion", 2,
       {"show", "hide", "show", "incentive_completed", "incentive_completed", "hide", "incentive_completed"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdsManager::reset();
    ads().init();
    const int gold = GameData::getInstance().getGold();
    int callbacks = 0;
    for (int i = 0; i < c.shown; ++i) ads().showMotivatedVideo([&] { ++callbacks; });
    for (const char* event : c.events) services->ads->fireRewardedVideo(event);
    EXPECT_EQ(GameData::getInstance().getGold() - gold, 20 * c.paid);
    // The screen's callback, stored once more with each show, runs with the first payment.
    EXPECT_EQ(callbacks, std::min(c.paid, 1));
    EXPECT_EQ(ads().owedRewards(), 0);
  }
}

TEST_F(AdsManagerTest, NoVideoReadyShowsNothingAndFetches) {
  services->ads->rewardedAvailable = false;
  EXPECT_FALSE(ads().canGiveFreeCoins());
  services->ads->calls.clear();
  ads().showMotivatedVideo([] {});
  EXPECT_FALSE(services->ads->called("showRewardedVideo"));
  EXPECT_TRUE(services->ads->called("fetchRewardedVideo"));
}

TEST_F(AdsManagerTest, MusicStopsWhileAnAdShowsAndResumesAfter) {
  auto& sound = ZuSoundManager::getInstance();
  for (const char* end : {"hide", "failed", "error", "fetch_failed"}) {
    services->ads->fireInterstitial("show");
    EXPECT_TRUE(sound.isPaused()) << end;
    services->ads->fireInterstitial(end);
    EXPECT_FALSE(sound.isPaused()) << end;
  }
  services->ads->fireRewardedVideo("show");
  EXPECT_TRUE(sound.isPaused());
  ads().onMouseDown();  // the first tap after an ad brings the music back even without "hide"
  EXPECT_FALSE(sound.isPaused());
}

TEST_F(AdsManagerTest, AFailingServiceNeverReachesTheGame) {
  AdsManager::reset();
  services->failAll();
  ads().init();
  EXPECT_FALSE(ads().isStarted());
  for (int run = 1; run <= 6; ++run) ads().onEndLevel();
  EXPECT_FALSE(ads().canGiveFreeCoins());
  int callbacks = 0;
  ads().showMotivatedVideo([&] { ++callbacks; });
  ads().showBanner();
  ads().destroyBanner();
  ads().hideBanner();
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(services->ads->called("showInterstitial"));
}

}  // namespace
