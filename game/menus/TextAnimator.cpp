/*
 * Drives a PricePic's number in a straight line from `from` to `to` on this object's liveTime once
 * `delay` has passed, kills itself after `time` more seconds, and sets the exact target when it
 * dies.
 */
#include "game/menus/TextAnimator.h"

#include <cmath>

#include "game/framework/PricePic.h"
#include "platform/Number.h"

namespace game {

TextAnimator::TextAnimator(std::shared_ptr<PricePic> label, int from, int to, double time, double delay)
    : from(from), to(to), time(time), delay(delay), pricePic(std::move(label)) {}

void TextAnimator::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  if (liveTime > delay) {
    const double value = from + (to - from) * (liveTime - delay) / time;
    pricePic->setNum(platform::toInt32(std::floor(value + 0.5)));
  }
  if (liveTime > delay + time) killObject();
}

void TextAnimator::onDead() {
  ZuGameObject::onDead();
  // The last update's value overshoots `to`, since liveTime is then past delay + time, so the
  // exact target is set again here.
  pricePic->setNum(to);
}

}  // namespace game
