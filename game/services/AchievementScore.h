#pragma once
#include "game/services/AchievementBase.h"

namespace game {

// Completes when the score of one run reaches the threshold.
class AchievementScore : public AchievementBase {
 public:
  AchievementScore(std::string name, int score) : AchievementBase(std::move(name)), score(score) {}
  void reportAchievementAction(int actionName, int data = 0) override;

 private:
  int score;
};

}  // namespace game
