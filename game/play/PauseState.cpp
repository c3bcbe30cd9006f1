/*
 * Builds the pause overlay in init: a black veil that fades to 0.7, the label, a pulsing tap
 * caption and a home button, all faded in by tweens. A tap that no GUI object took fades
 * everything out. When the veil's fade ends, the overlay pops itself, but only if it is still on
 * top. The home button pushes a shaded main menu over it.
 */
#include "game/play/PauseState.h"


#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/MainState.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

PauseState::PauseState()
    : pausedLabel(std::make_shared<ZuLabel2>(ZuStringManager::getInstance().getString(Strings::PAUSED), Fonts::LOSE_TEXT,
                                             "center", 700, 2)) {}

void PauseState::init() {
  ZuGameState::init();
  // The veil starts fully transparent, so the play screen shows through before the fade.
  shader = addStageVeil(0x000000, 0);

  addChild(pausedLabel);
  pausedLabel->alignPivot("center", "center");
  pausedLabel->setX(350);
  pausedLabel->setY(260);
  pausedLabel->setAlpha(0);
  Motion::to(shader, 0.4, Vars().set("alpha", 0.7));
  Motion::to(pausedLabel, 0.4, Vars().set("alpha", 1));

  tapToPlay = std::make_shared<ZuContainer>();
  tapToPlay->setX(350);
  tapToPlay->setY(380);
  tapToPlay->addChild(Utils::CreateTapCaption(Strings::TAP_TO_CONTINUE));
  addChild(tapToPlay);
  tapToPlay->setAlpha(0);
  Motion::to(tapToPlay, 0.3, Vars().set("alpha", 1).delay(0.1));

  // The button is registered for touches and also added to the display.
  buttonExit = std::make_shared<ZuButton2>("button_home", bind(&PauseState::onExitTouch));
  addGuiObject(buttonExit);
  addChild(buttonExit);
  buttonExit->setX(350);
  buttonExit->setY(650);
  buttonExit->setAlpha(0);
  Motion::to(buttonExit, 0.3, Vars().set("alpha", 1).delay(0.1));
}

void PauseState::updateLogic(double dt) {
  ZuGameState::updateLogic(dt);
  // The caption's pulse follows this state's own live time.
  Utils::Pulse(*tapToPlay, liveTime);
}

void PauseState::onMouseDown(double x, double y) {
  ZuGameState::onMouseDown(x, y);
  // A tap the home button handled this frame starts nothing, and neither does a second tap during
  // the fade-out.
  if (ZuGUIObject::wasHandlerThisFrame || hidding) return;
  hidding = true;
  // Fade-ins still running are killed, so the fade-outs start from the current alpha instead of
  // competing with them.
  Motion::killTweensOf(shader);
  Motion::killTweensOf(pausedLabel);
  Motion::killTweensOf(tapToPlay);
  Motion::killTweensOf(buttonExit);
  Motion::to(shader, 0.4, Vars().set("alpha", 0).onComplete(bind(&PauseState::onHideEnded)));
  Motion::to(pausedLabel, 0.4, Vars().set("alpha", 0));
  Motion::to(tapToPlay, 0.4, Vars().set("alpha", 0));
  Motion::to(buttonExit, 0.4, Vars().set("alpha", 0));
}

void PauseState::onHideEnded() {
  auto manager = ZuStateManager::getInstance();
  // Checking the top keeps the pop from removing a state pushed above this one.
  if (manager->getTopState().get() == this) manager->popState();
}

void PauseState::onExitTouch() {
  ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(std::make_shared<MainState>()));
}

}  // namespace game
