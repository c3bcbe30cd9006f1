/*
 * Tests the ads manager against the fixture's recording ads service. SetUp sets a publisher id and
 * starts the manager. The tests then drive it with onEndLevel and showMotivatedVideo, and with
 * service events from fireInterstitial and fireRewardedVideo. They check how often interstitials
 * are shown, the 20-gold reward for a completed rewarded video, which asking callback each video
 * pays, that a reward for a screen gone in the meantime reaches no screen, that music pauses
 * around ads, and that a failing service changes nothing in the game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuContainer.h"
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
    // init sends this id in its start call, as the first test checks, so it must be set before
    // init.
    game::Constants::ADS_PUBLISHER_ID = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
    ads().init();
  }
  AdsManager& ads() { return AdsManager::getInstance(); }
  // Counts only exact matches, so a call that carries arguments must be given as its whole
  // recorded string.
  int countCalls(const std::string& call) {
    int n = 0;
    for (const auto& c : services->ads->calls) n += c == call;
    return n;
  }
  int savedGold() {
    // Reads the gold back from the profile file on disk, which proves the reward was saved and not
    // only held in memory.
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
  // Five finished runs show nothing; the sixth shows one interstitial and logs its analytics
  // event.
  for (int run = 1; run <= 5; ++run) ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 0);
  ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 1);
  EXPECT_EQ(services->analytics->events.back().first, "show interstitials");

  // A full-screen ad in between starts the count again.
  for (int run = 1; run <= 3; ++run) ads().onEndLevel();
  // A full-screen ad shown here resets the count, so the three runs before it do not count and six
  // more runs are needed.
  services->ads->fireInterstitial("show");
  for (int run = 1; run <= 5; ++run) ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 1);
  ads().onEndLevel();
  EXPECT_EQ(countCalls("showInterstitial"), 2);
}

TEST_F(AdsManagerTest, AWatchedVideoPaysTwentyGoldSavedAndAnInterruptedOneNothing) {
  // Here a single finished run is enough for the first offer of free coins.
  ads().onEndLevel();
  ASSERT_TRUE(ads().canGiveFreeCoins());
  int callbacks = 0;
  ads().showMotivatedVideo([&] { ++callbacks; });
  EXPECT_TRUE(services->ads->called("showRewardedVideo"));
  // A completion while the video is on screen pays 20 gold, saves it and runs the callback once;
  // hide then ends that video.
  services->ads->fireRewardedVideo("show");
  services->ads->fireRewardedVideo("incentive_completed");
  services->ads->fireRewardedVideo("hide");
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_EQ(savedGold(), 20);
  EXPECT_EQ(callbacks, 1);

  // A stray completion with no video on screen pays nothing more.
  services->ads->fireRewardedVideo("incentive_completed");
  // The stray completion found no video to pay for.
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_EQ(callbacks, 1);

  // Offered again at the fifth finished run after the reward.
  for (int run = 1; run <= 4; ++run) {
    ads().onEndLevel();
    EXPECT_FALSE(ads().canGiveFreeCoins()) << run;
  }
  // Four runs after the reward keep the offer closed; this fifth one opens it.
  ads().onEndLevel();
  EXPECT_TRUE(ads().canGiveFreeCoins());

  ads().showMotivatedVideo([&] { ++callbacks; });
  services->ads->fireRewardedVideo("show");
  // An incomplete view pays nothing, not even with a completion after hide, and the offer stays
  // open because nothing was paid.
  services->ads->fireRewardedVideo("incentive_incomplete");
  services->ads->fireRewardedVideo("hide");
  services->ads->fireRewardedVideo("incentive_completed");  // late: still nothing
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(ads().canGiveFreeCoins());
}

// "ask" is a screen asking for a video; the rest are the service's events. The events name no video: a
// completion is taken for the video on screen, and a newer "show" ends one whose end never came.
TEST_F(AdsManagerTest, EachShownVideoPaysOnceToTheScreenThatAskedForIt) {
  struct Case {
    const char* name;
    std::vector<const char*> steps;
    std::vector<int> paid;  // the callback runs of each ask, in turn
  };
  // For example, in "a video that never ended", the first show has no completion before the second
  // show, so the first ask gets 0 and the second gets 1.
  const std::vector<Case> cases{
      {"completion, then hide", {"ask", "show", "incentive_completed", "hide"}, {1}},
      {"hide, then completion", {"ask", "show", "hide", "incentive_completed"}, {1}},
      {"no show event", {"ask", "incentive_completed", "hide"}, {1}},
      {"two completions", {"ask", "show", "incentive_completed", "hide", "incentive_completed"}, {1}},
      {"two completions after hide", {"ask", "show", "hide", "incentive_completed", "incentive_completed"}, {1}},
      {"no video asked for", {"show", "incentive_completed", "hide"}, {}},
      {"incomplete, then a late completion", {"ask", "show", "incentive_incomplete", "hide", "incentive_completed"}, {0}},
      {"failed to show", {"ask", "failed", "incentive_completed"}, {0}},
      {"broke", {"ask", "error", "incentive_completed"}, {0}},
      {"two screens, one video after the other",
       {"ask", "ask", "show", "incentive_completed", "hide", "show", "hide", "incentive_completed"}, {1, 1}},
      {"the second failed to show while the first played",
       {"ask", "show", "ask", "failed", "incentive_completed", "hide"}, {1, 0}},
      {"a video that never ended, then a repeated completion",
       {"ask", "show", "hide", "ask", "show", "incentive_completed", "hide", "incentive_completed"}, {0, 1}},
      {"a late completion after the next video came on screen",
       {"ask", "ask", "show", "hide", "show", "incentive_completed", "incentive_completed", "hide"}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh manager for each case, so queued asks and owed rewards do not carry over from the
    // previous case.
    AdsManager::reset();
    ads().init();
    const int gold = GameData::getInstance().getGold();
    std::vector<int> paid;
    for (const char* step : c.steps) {
      if (std::string(step) != "ask") {
        services->ads->fireRewardedVideo(step);
        continue;
      }
      // Each ask gets its own slot, and the callback captures that slot's index, so the counts
      // show which ask each video paid.
      paid.push_back(0);
      ads().showMotivatedVideo([&paid, ask = paid.size() - 1] { ++paid[ask]; });
    }
    EXPECT_EQ(paid, c.paid);
    // Gold grows by 20 for each ask paid exactly once: {1, 1} adds 40, {0, 1} adds 20.
    EXPECT_EQ(GameData::getInstance().getGold() - gold, 20 * std::count(paid.begin(), paid.end(), 1));
    // Whatever the order of events, no reward may stay owed at the end of a case.
    EXPECT_EQ(ads().owedRewards(), 0);
  }
}

// A screen popped while its video plays: the player still gets the gold, and its reward reaches no
// screen, neither the gone one nor the one that asked after it.
TEST_F(AdsManagerTest, ARewardForAGoneScreenReachesNoScreen) {
  // A screen that counts the rewards delivered through its bound callback.
  struct Screen : game::ZuContainer {
    void onReward() { ++rewards; }
    int rewards = 0;
  };
  for (bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "popped");
    AdsManager::reset();
    ads().init();
    const int gold = GameData::getInstance().getGold();
    auto first = std::make_shared<Screen>(), second = std::make_shared<Screen>();
    // Two asks are queued: the first video is meant for first, the second for second.
    ads().showMotivatedVideo(first->bind(&Screen::onReward));
    ads().showMotivatedVideo(second->bind(&Screen::onReward));
    std::weak_ptr<Screen> firstLeft = first;
    // The first screen is either freed or kept alive but marked gone; its bound callback must
    // deliver nothing in either case.
    if (destroyed) first.reset();
    else first->markGone();
    // The first video completes: the gold still rises by 20, but its reward is not passed on to
    // the second screen either.
    for (const char* event : {"show", "incentive_completed", "hide"}) services->ads->fireRewardedVideo(event);
    EXPECT_EQ(GameData::getInstance().getGold() - gold, 20);
    EXPECT_EQ(second->rewards, 0);
    if (auto left = firstLeft.lock()) {
      EXPECT_EQ(left->rewards, 0);
    }
    // The second video pays the second screen once, for 40 gold in all.
    for (const char* event : {"show", "incentive_completed", "hide"}) services->ads->fireRewardedVideo(event);
    EXPECT_EQ(second->rewards, 1);
    EXPECT_EQ(GameData::getInstance().getGold() - gold, 40);
  }
}

TEST_F(AdsManagerTest, NoVideoReadyShowsNothingAndFetches) {
  // With no rewarded video ready, the offer is closed.
  services->ads->rewardedAvailable = false;
  EXPECT_FALSE(ads().canGiveFreeCoins());
  // Clearing drops the fetch made by init, so the check below sees only the fetch made by this
  // ask.
  services->ads->calls.clear();
  ads().showMotivatedVideo([] {});
  EXPECT_FALSE(services->ads->called("showRewardedVideo"));
  EXPECT_TRUE(services->ads->called("fetchRewardedVideo"));
}

TEST_F(AdsManagerTest, MusicStopsWhileAnAdShowsAndResumesAfter) {
  auto& sound = ZuSoundManager::getInstance();
  // Each of these interstitial events ends the ad and must bring the music back.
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
  // A fresh manager against a service whose every call fails: it never starts, and no call below
  // may show an ad, pay or throw.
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
