#include "game/play/Faller.h"

#include <utility>

namespace game {

Faller::Faller(std::shared_ptr<engine::display::DisplayObject> obj, double delay, std::shared_ptr<ZuGameObject> gameObj)
    : gameObj(std::move(gameObj)), obj(std::move(obj)), delay(delay) {}

void Faller::reuse(std::shared_ptr<engine::display::DisplayObject> o, double d, std::shared_ptr<ZuGameObject> g) {
  gameObj = std::move(g);
  obj = std::move(o);
  delay = d;
  yAccel = 2500;
  speed = 0;
  killed = false;
  liveTime = 0;
  forceLiveTime = 0;
}

void Faller::forceUpdate(double dt) {
  ZuGameObject::forceUpdate(dt);
  if (forceLiveTime > delay) {
    speed += yAccel * dt;
    if (obj) obj->setY(obj->y() + speed * dt);
  }
  if (gameObj && gameObj->isDead()) {
    killObject();
    // Nothing left to move: let the dead object go now rather than with the screen.
    gameObj = nullptr;
    obj = nullptr;
  }
}

}  // namespace game
