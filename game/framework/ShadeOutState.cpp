/*
 * Supplies the full-display white cover used by both fade states and runs the fading-out half,
 * which removes itself at alpha 0.
 */
#include "game/framework/ShadeOutState.h"

#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/Images.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuStateManager.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

ShadeOutState::ShadeOutState() { addWhiteCover(*this); }

void ShadeOutState::addWhiteCover(ZuGameState& state) {
  state.addStageVeil(0xffffff);
}

void ShadeOutState::init() {
  ZuGameState::init();
  Motion::to(sharedAs<ShadeOutState>(), 0.35, Vars().set("alpha", 0).onComplete(bind(&ShadeOutState::onFinishShade)));
}

// After the pop, the screen below this cover is on top again.
void ShadeOutState::onFinishShade() { ZuStateManager::getInstance()->popState(); }

}  // namespace game
