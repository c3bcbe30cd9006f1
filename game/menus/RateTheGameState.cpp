/*
 * Wires the rate request: the base offer screen gets the rate picture and text, and a tap opens
 * the rating page and stores that the request should not come back.
 */
#include "game/menus/RateTheGameState.h"

#include "game/framework/GameData.h"
#include "game/framework/Images.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuStringManager.h"

namespace game {

RateTheGameState::RateTheGameState(const std::shared_ptr<LoseState>& state)
    : OfferStateBase(state, Images::BUTTON_RATE, ZuStringManager::getInstance().getString(Strings::RATE_US)) {
  buttonFunc = bind(&RateTheGameState::onRateTouch);
}

void RateTheGameState::onRateTouch() {
  Utils::Rate();
  GameData::getInstance().doNotShowRate();
}

}  // namespace game
