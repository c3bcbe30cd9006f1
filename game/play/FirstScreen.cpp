/*
 * Builds the first screen: a play run, given the tutorial only when the stored best score is 0.
 */
#include "game/play/FirstScreen.h"

#include "game/framework/GameData.h"
#include "game/play/PlayState.h"

namespace game {

std::shared_ptr<ZuGameState> FirstScreen::make() {
  return std::make_shared<PlayState>(GameData::getInstance().getBestScore() == 0);
}

}  // namespace game
