/*
 * Fades a white cover in over the current screen, then changes the stack to the next screen with a
 * fading-out cover above it.
 */
#include "game/framework/ShadeInState.h"

#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/ShadeOutState.h"
#include "game/framework/ZuStateManager.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

ShadeInState::ShadeInState(std::shared_ptr<ZuGameState> nextState) : nextState(std::move(nextState)) {
  ShadeOutState::addWhiteCover(*this);
  // Starts transparent, so the tween in init raises alpha from 0 to 1.
  setAlpha(0);
}

void ShadeInState::init() {
  ZuGameState::init();
  Motion::to(sharedAs<ShadeInState>(), 0.35, Vars().set("alpha", 1).onComplete(bind(&ShadeInState::onFinishShade)));
}

void ShadeInState::onFinishShade() {
  auto manager = ZuStateManager::getInstance();
  // Handed over: the finished fade keeps nothing of the next screen.
  auto next = std::move(nextState);
  nextState = nullptr;
  // changeState must come before pushState, so that the ShadeOutState lands above the new screen
  // and not under it.
  manager->changeState(next);
  manager->pushState(std::make_shared<ShadeOutState>());
}

}  // namespace game
