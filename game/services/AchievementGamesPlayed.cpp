/*
 * Completes on a games-played action whose data is at or above games; any other action changes
 * nothing.
 */
#include "game/services/AchievementGamesPlayed.h"

#include "game/services/AchievementsManager.h"

namespace game {

void AchievementGamesPlayed::reportAchievementAction(int actionName, int data) {
  if (actionName == AchievementsManager::ACTION_GAMES_PLAYED && data >= games) complete();
}

}  // namespace game
