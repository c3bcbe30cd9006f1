#include "game/framework/ZuTimer.h"

#include <utility>

namespace game {

ZuTimer::ZuTimer(std::function<void()> func, double time, int count)
    : time(time), count(count), loop(count == -1), func(std::move(func)) {}

void ZuTimer::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  if (!(liveTime > time)) return;
  if (func) {
    // Moved out for the call, so that the callable lives through it even when the call sets another
    // one; put back unless it did. A move does not copy what the callable holds.
    auto fire = std::move(func);
    fire();
    if (!func) func = std::move(fire);
  }
  liveTime = 0;
  if (!loop) {
    --count;
    if (count <= 0) killObject();
  }
}

void ZuTimer::restart(int firings) {
  count = firings;
  loop = firings == -1;
  killed = false;
  liveTime = 0;
  forceLiveTime = 0;
}

}  // namespace game
