/*
 * Runs the offer overlay's life. The constructor fades the end-of-run screen below to 0.15. init
 * fades the overlay and its veil in and lays out the text, button, caption and bars; showNow stays
 * true until the veil's fade ends. A later tap that no button took fades the overlay out, brings
 * the screen below back to full alpha and pops the overlay when the fade ends.
 */
#include "game/menus/OfferStateBase.h"


#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/Images.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/LoseState.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

OfferStateBase::OfferStateBase(const std::shared_ptr<LoseState>& state, std::string buttonName, std::string text)
    : oldState(state), buttonName(std::move(buttonName)), text(std::move(text)) {
  if (auto below = screenBelow()) Motion::to(below, 0.5, Vars().set("alpha", 0.15));
}

std::shared_ptr<LoseState> OfferStateBase::screenBelow() const {
  auto below = oldState.lock();
  // A screen still referenced but already marked gone also counts as absent.
  return below && !below->isGone() ? below : nullptr;
}

void OfferStateBase::init() {
  ZuGameState::init();
  auto veil = addStageVeil(0x000000);

  setAlpha(0);
  Motion::to(sharedAs<OfferStateBase>(), 0.5, Vars().set("alpha", 1));
  // onFinishShow clears showNow after 0.5 s, and only then can a tap close the offer.
  Motion::to(veil, 0.5, Vars().set("alpha", 0.6).onComplete(bind(&OfferStateBase::onFinishShow)));

  tapToPlay = std::make_shared<ZuContainer>();
  tapToPlay->setX(350);
  tapToPlay->setY(650);
  tapToPlay->addChild(Utils::CreateTapCaption(Strings::TAP_TO_SKIP));
  addChild(tapToPlay);

  auto label = std::make_shared<ZuLabel2>(text, Fonts::LOSE_TEXT, "center", TEXT_WIDTH, 2);
  label->setX(350);
  label->setY(260);
  addChild(label);

  // buttonFunc is read here, after the subclass constructor has set it.
  auto button = std::make_shared<ZuButton2>(buttonName, buttonFunc);
  addGuiObject(button);
  addChild(button);
  button->setX(350);
  button->setY(420);

  // One bar just above the band and one just below it: with the defaults of 350 and 350, they sit
  // at y 172 and 528.
  for (double y : {viewportY - viewportHeight / 2 - 3, viewportY + viewportHeight / 2 + 3}) {
    auto bar = Utils::CreateCenteredImageWithSize(Images::WHITE, 700, 8);
    addChild(bar);
    bar->setX(350);
    bar->setY(y);
  }
}

void OfferStateBase::onFinishShow() { showNow = false; }

void OfferStateBase::updateLogic(double dt) {
  ZuGameState::updateLogic(dt);
  Utils::Pulse(*tapToPlay, liveTime);
}

void OfferStateBase::onMouseDown(double x, double y) {
  ZuGameState::onMouseDown(x, y);
  // Ignored when a button took the tap, during the fade out, or before the fade in has ended.
  if (ZuGUIObject::wasHandlerThisFrame || hiddingNow || showNow) return;
  auto self = sharedAs<OfferStateBase>();
  Motion::killTweensOf(self);
  Motion::to(self, 0.35, Vars().set("alpha", 0).onComplete(bind(&OfferStateBase::onHideEnded)));
  hiddingNow = true;
  // The fade back to full alpha is skipped if the end-of-run screen is already gone.
  if (auto below = screenBelow()) Motion::to(below, 0.35, Vars().set("alpha", 1));
}

void OfferStateBase::onHideEnded() {
  auto manager = ZuStateManager::getInstance();
  if (manager->getTopState().get() == this) manager->popState();
}

}  // namespace game
