#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/services/AchievementBase.h"

namespace game {

// Turns the player's progress into achievement completions on the games service, reports the best
// score to the leaderboard and opens the service's screens. Reports go out only while the player is
// signed in; one made while signed out is dropped. A failing service never reaches the game.
class AchievementsManager {
 public:
  static constexpr int ACTION_SCORE = 0;
  static constexpr int ACTION_CHARACTER = 1;
  static constexpr int ACTION_SCORE_ALL_TIME = 2;
  static constexpr int ACTION_GAMES_PLAYED = 3;

  static AchievementsManager& getInstance();
  // A fresh instance (nothing completed, not started), for tests.
  static void reset();

  AchievementsManager();
  ~AchievementsManager();

  // Finds the games service and starts the local player's sign-in without waiting for it.
  void init();
  // Started, and the service reports the player signed in.
  bool isInitiliazed() const;
  void reportAchievementAction(int action, int data = 0);
  void reportScore(int score);
  void showLeaderboards();
  void showAchievements();

  const std::vector<std::unique_ptr<AchievementBase>>& getAchievements() const { return allAchievements; }

 private:
  void reportAchievement(const std::string& name, double percent = 100);
  void onAuthSucceeded();
  void onAuthFailed();

  bool initiliazed = false;
  std::vector<std::unique_ptr<AchievementBase>> allAchievements;
  // The service outlives a reset instance in tests: its listeners check this before they call in.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace game
