/*
 * Completes on a character action whose data is at or above chars; any other action changes
 * nothing.
 */
#include "game/services/AchievementCharacters.h"

#include "game/services/AchievementsManager.h"

namespace game {

void AchievementCharacters::reportAchievementAction(int actionName, int data) {
  if (actionName == AchievementsManager::ACTION_CHARACTER && data >= chars) complete();
}

}  // namespace game
