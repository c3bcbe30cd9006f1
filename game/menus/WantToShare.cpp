/*
 * Builds the share offer over the end-of-run screen: a score label that covers that screen's
 * score, and a green copy on top of it that blinks once 0.7 s have passed. The share button's
 * callback passes the run's score to Utils::Share.
 */
#include "game/menus/WantToShare.h"

#include <cmath>

#include "game/framework/FrameworkLinks.h"
#include "game/framework/Fonts.h"
#include "game/framework/Images.h"
#include "game/framework/Sounds.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/LoseState.h"

namespace game {

WantToShare::WantToShare(const std::shared_ptr<LoseState>& state, int score)
    : OfferStateBase(state, Images::BUTTON_SHARE, ZuStringManager::getInstance().getString(Strings::SHARE_US)),
      score(score) {
  buttonFunc = bind(&WantToShare::onShareTouch);
}

void WantToShare::init() {
  OfferStateBase::init();
  auto below = screenBelow();
  // Copies the text of the label being covered so both read alike; the run's own score is used
  // only when there is no screen below or it has no score label.
  const std::string shown = below && below->scoreLabel ? below->scoreLabel->getText() : std::to_string(score);
  scoreLabel = std::make_shared<ZuLabel2>(shown, Fonts::POINTS, "center", 700, 2);
  addChild(scoreLabel);
  scoreLabel->setX(350);
  if (below && below->scoreLabel) scoreLabel->setY(below->scoreLabel->y());
  scoreLabelGreen = std::make_shared<ZuLabel>(shown, Fonts::POINTS_GREEN, "center", 630, 2);
  addChild(scoreLabelGreen);
  scoreLabelGreen->setX(scoreLabel->x());
  scoreLabelGreen->setY(scoreLabel->y());
  scoreLabelGreen->setAlpha(0);
  FrameworkLinks::play(Sounds::NEW_BEST, 1);
}

void WantToShare::updateLogic(double dt) {
  OfferStateBase::updateLogic(dt);
  // Both copies sit exactly over the end-of-run screen's score, which may still be moving.
  if (auto below = screenBelow(); below && below->scoreLabel) {
    scoreLabel->setY(below->scoreLabel->y());
    scoreLabelGreen->setY(below->scoreLabel->y());
  }
  // sin(6t) is non-negative for half of each 2π/6 ≈ 1.05 s period, so the green copy is shown for
  // about 0.52 s and hidden for as long.
  if (liveTime > 0.7) scoreLabelGreen->setAlpha(std::sin(6 * liveTime) >= 0 ? 1 : 0);
}

void WantToShare::onShareTouch() { Utils::Share(score); }

}  // namespace game
