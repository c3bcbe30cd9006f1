/*
 * Completes on an all-time score action whose data is at or above score; any other action is
 * ignored.
 */
#include "game/services/AchievementScoreAllTime.h"

#include "game/services/AchievementsManager.h"

namespace game {

void AchievementScoreAllTime::reportAchievementAction(int actionName, int data) {
  if (actionName == AchievementsManager::ACTION_SCORE_ALL_TIME && data >= score) complete();
}

}  // namespace game
