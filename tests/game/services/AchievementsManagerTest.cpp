/*
 * Tests the achievements manager against the fixture's recording games service. init asks the
 * service to authenticate and the test answers with answerSignIn. Runs are then ended through the
 * profile's onEndGame, or actions are sent directly, and reports() collects the resulting report
 * calls in order. The tests check which threshold each kind of action completes, that a completed
 * achievement is not sent again in the same process, that nothing is sent while signed out, and
 * that an unsupported or failing service leaves every call without effect.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "game/framework/GameData.h"
#include "game/services/AchievementsManager.h"

using game::AchievementsManager;
using game::GameData;

namespace {

class AchievementsManagerTest : public servicestest::ServicesFixture {
 protected:
  // The manager is a singleton that the fixture resets around each test, so every test calls init
  // itself.
  AchievementsManager& achievements() { return AchievementsManager::getInstance(); }
};

TEST_F(AchievementsManagerTest, ARunOf250ReportsTheScoreAchievementsInOrderWhileSignedIn) {
  achievements().init();
  // Nothing is reported until answerSignIn delivers the result of this authentication.
  EXPECT_TRUE(services->gamesService->called("authenticateLocalPlayer"));
  services->gamesService->answerSignIn(true);
  // 250 crosses the 50, 100 and 200 score thresholds, each sent at 100, and then the score goes to
  // the best_players board.
  GameData::getInstance().onEndGame(250);
  EXPECT_EQ(reports(), (std::vector<std::string>{"reportAchievement ACHIEVEMENT_SCORE_50 100",
                                                 "reportAchievement ACHIEVEMENT_SCORE_100 100",
                                                 "reportAchievement ACHIEVEMENT_SCORE_200 100",
                                                 "reportScore best_players 250 0"}));
  // Completed ones are not reported again in this process.
  GameData::getInstance().onEndGame(260);
  // 260 crosses no threshold that is still open, so only the board score is added: four earlier
  // reports plus this one make five.
  EXPECT_EQ(reports().back(), "reportScore best_players 260 0");
  EXPECT_EQ(reports().size(), 5u);
}

TEST_F(AchievementsManagerTest, SignedOutNothingIsReportedAndTheCompletionIsNotRepeated) {
  achievements().init();
  services->gamesService->answerSignIn(false);
  // Signed out, this run sends nothing, yet its score achievements count as completed, as the
  // second run shows.
  GameData::getInstance().onEndGame(250);
  achievements().showAchievements();
  EXPECT_TRUE(reports().empty());
  EXPECT_FALSE(services->gamesService->called("showAchievements"));
  // While signed out, asking for the leaderboards starts a sign-in instead of showing them.
  achievements().showLeaderboards();
  EXPECT_TRUE(services->gamesService->called("signInOtherService"));

  services->gamesService->answerSignIn(true);
  // This run sends only the board score, because the signed-out run already completed the score
  // achievements.
  GameData::getInstance().onEndGame(250);
  EXPECT_EQ(reports(), std::vector<std::string>{"reportScore best_players 250 0"});
}

TEST_F(AchievementsManagerTest, EachKindCompletesOnItsOwnActionAtItsThreshold) {
  achievements().init();
  services->gamesService->answerSignIn(true);
  // Each value is one below its threshold: score 50, all-time total 5000, characters 5.
  achievements().reportAchievementAction(AchievementsManager::ACTION_SCORE, 49);
  achievements().reportAchievementAction(AchievementsManager::ACTION_SCORE_ALL_TIME, 4999);
  achievements().reportAchievementAction(AchievementsManager::ACTION_CHARACTER, 4);
  EXPECT_TRUE(reports().empty());
  achievements().reportAchievementAction(AchievementsManager::ACTION_GAMES_PLAYED, 100);
  achievements().reportAchievementAction(AchievementsManager::ACTION_CHARACTER, 5);
  // A single total of 10000 completes both total-score achievements, the 5000 one first.
  achievements().reportAchievementAction(AchievementsManager::ACTION_SCORE_ALL_TIME, 10000);
  EXPECT_EQ(reports(), (std::vector<std::string>{"reportAchievement ACHIEVEMENT_GAMES_PLAYED_100 100",
                                                 "reportAchievement ACTION_CHARACTER_5 100",
                                                 "reportAchievement ACHIEVEMENT_TOTAL_SCORE_5000 100",
                                                 "reportAchievement ACHIEVEMENT_TOTAL_SCORE_10000 100"}));
}

TEST_F(AchievementsManagerTest, WithoutAGamesServiceEveryCallDoesNothing) {
  // An unsupported service makes init skip authentication, and even a forced signed-in state then
  // reports nothing.
  services->gamesService->supported = false;
  achievements().init();
  EXPECT_FALSE(services->gamesService->called("authenticateLocalPlayer"));
  services->gamesService->signedIn = true;
  GameData::getInstance().onEndGame(500);
  EXPECT_TRUE(reports().empty());

  // A fresh manager against a service whose every call fails: nothing may throw, and isInitiliazed
  // stays false.
  AchievementsManager::reset();
  services->failAll();
  achievements().init();
  GameData::getInstance().onEndGame(500);
  achievements().showLeaderboards();
  achievements().showAchievements();
  EXPECT_FALSE(achievements().isInitiliazed());
}

}  // namespace
