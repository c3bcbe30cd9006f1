#include "game/play/TextAnimator.h"

#include <utility>

#include "game/framework/PricePic.h"
#include "platform/Number.h"

namespace game {

TextAnimator::TextAnimator(std::shared_ptr<PricePic> label, int from, int to, double time, double delay)
    : from(from), to(to), time(time), delay(delay), pricePic(std::move(label)) {}

void TextAnimator::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  if (liveTime > delay && time > 0) {
    // Not capped: the last frame may show a number a little past the target, as onDead then corrects.
    pricePic->setNum(platform::toInt32(platform::roundHalfUp(from + (to - from) * (liveTime - delay) / time)));
  }
  if (liveTime > delay + time) killObject();
}

void TextAnimator::onDead() {
  ZuGameObject::onDead();
  pricePic->setNum(to);
}

}  // namespace game
