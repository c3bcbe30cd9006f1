/*
 * Completes on a score action whose data is at or above score; any other action is ignored.
 */
#include "game/services/AchievementScore.h"

#include "game/services/AchievementsManager.h"

namespace game {

void AchievementScore::reportAchievementAction(int actionName, int data) {
  if (actionName == AchievementsManager::ACTION_SCORE && data >= score) complete();
}

}  // namespace game
