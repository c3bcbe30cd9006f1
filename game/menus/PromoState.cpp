/*
 * Runs the promotion overlay's life: the constructor builds it transparent over a black backdrop
 * around the feed, updates fade it in and later enable the picture, and `hide` fades it out once,
 * after which it leaves the state manager, asks for the ad banner and releases the feed.
 */
#include "game/menus/PromoState.h"

#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/Images.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/TavloPromo.h"
#include "game/services/AdsManager.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

PromoState::PromoState(std::shared_ptr<TavloPromo> promo) : promo(std::move(promo)) {
  shader = addStageVeil(0x000000, BACKDROP_ALPHA);
  addChild(this->promo);
  layoutWith(this->promo);
  // Starts invisible; `updateLogic` starts the fade-in on its second call.
  setAlpha(0);
}

void PromoState::updateLogic(double dt) {
  ++counter;
  // A close tap may come before this: the fade-in must not replace the closing fade.
  if (counter == 2 && !hidding) Motion::to(sharedAs<PromoState>(), FADE_TIME, Vars().set("alpha", 1));
  ZuGameState::updateLogic(dt);
  // Repeated on every update once old enough; it stops after `hide`, which also disables the
  // buttons.
  if (!hidding && liveTime >= ENABLE_TIME) promo->enableBanner();
}

void PromoState::onAndroidBackTouch() { hide(); }

void PromoState::hide() {
  if (hidding) return;
  hidding = true;
  promo->disableButtons();
  auto self = sharedAs<PromoState>();
  // Ends a fade-in still running, so it cannot lift alpha again during the fade-out.
  Motion::killTweensOf(self);
  Motion::to(self, FADE_TIME, Vars().set("alpha", 0).onComplete(bind(&PromoState::onHideEnded)));
}

void PromoState::onHideEnded() {
  auto manager = ZuStateManager::getInstance();
  // Pops only while this overlay is still the manager's current promotion state, so it never pops
  // another overlay.
  if (manager && manager->promoState.get() == this) manager->popPromoState();
  AdsManager::getInstance().showBanner();
  promo->release();
}

}  // namespace game
