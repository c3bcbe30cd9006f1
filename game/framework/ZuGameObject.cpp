/*
 * Tracks which screen lists an object through that screen's life token, so a destroyed screen is
 * never reached through its raw pointer.
 */
#include "game/framework/ZuGameObject.h"

#include "engine/scene/DisplayObjectContainer.h"
#include "game/framework/ZuGameState.h"

namespace game {

void ZuGameObject::onDead() {
  if (parent()) removeFromParent(false);
}

std::shared_ptr<ZuGameState> ZuGameObject::screen() const {
  // This returns null once the screen's token has expired, even though the raw pointer is kept.
  if (!mScreen || mScreenLife.expired()) return nullptr;
  return mScreen->sharedAs<ZuGameState>();
}

void ZuGameObject::setScreen(ZuGameState* screen) {
  mScreen = screen;
  mScreenLife = screen ? screen->lifeToken() : std::weak_ptr<ZuLife>();
}

}  // namespace game
