#pragma once
#include "game/services/AchievementBase.h"

namespace game {

// Completes when the score total of all runs reaches the threshold.
class AchievementScoreAllTime : public AchievementBase {
 public:
  AchievementScoreAllTime(std::string name, int score) : AchievementBase(std::move(name)), score(score) {}
  void reportAchievementAction(int actionName, int data = 0) override;

 private:
  int score;
};

}  // namespace game
