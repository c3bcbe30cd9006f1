#include "game/framework/ZuTimer.h"

namespace game {

ZuTimer::ZuTimer(std::function<void()> func, double time, int count)
    : time(time), count(count), loop(count == -1), func(std::move(func)) {}

void ZuTimer::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  if (!(liveTime > time)) return;
  if (func) {
    auto fire = func;
    fire();
  }
  liveTime = 0;
  if (!loop) {
    --count;
    if (count <= 0) killObject();
  }
}

}  // namespace game
