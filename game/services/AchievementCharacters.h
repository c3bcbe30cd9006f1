#pragma once
#include "game/services/AchievementBase.h"

namespace game {

// Completes when unlocked characters besides the first reaches the threshold.
class AchievementCharacters : public AchievementBase {
 public:
  AchievementCharacters(std::string name, int chars) : AchievementBase(std::move(name)), chars(chars) {}
  void reportAchievementAction(int actionName, int data = 0) override;

 private:
  int chars;
};

}  // namespace game
