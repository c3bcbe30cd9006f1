#pragma once
#include "game/services/AchievementBase.h"

namespace game {

// Completes when finished runs reaches the threshold.
class AchievementGamesPlayed : public AchievementBase {
 public:
  AchievementGamesPlayed(std::string name, int games) : AchievementBase(std::move(name)), games(games) {}
  void reportAchievementAction(int actionName, int data = 0) override;

 private:
  int games;
};

}  // namespace game
