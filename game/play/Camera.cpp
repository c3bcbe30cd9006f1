/*
 * Each logic update checks the hero's direction and, when it changes, tweens offsetX and offsetY
 * to a 60-unit lead. It then places the layer so the hero sits at (350, 400) plus the offsets. The
 * property table is what lets Motion tween these offsets by name.
 */
#include "game/play/Camera.h"

#include <utility>

#include "engine/animation/Circ.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/scene/DisplayObjectContainer.h"
#include "game/play/Hero.h"
#include "platform/Number.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

Camera::Camera(std::shared_ptr<Hero> hero, std::shared_ptr<engine::display::DisplayObjectContainer> layer)
    : hero(std::move(hero)), layer(std::move(layer)) {}

const platform::PropertyTable& Camera::cameraProperties() {
  static const platform::PropertyTable table = [] {
    platform::PropertyTable t(&engine::display::DisplayObject::displayObjectProperties());
    t.add<Camera>("addOffsetX", &Camera::addOffsetX, &Camera::setAddOffsetX);
    t.add<Camera>("offsetX", &Camera::offsetX, &Camera::setOffsetX);
    t.add<Camera>("offsetY", &Camera::offsetY, &Camera::setOffsetY);
    return t;
  }();
  return table;
}

void Camera::setAdditionalOffsetX(double offsetX) {
  // weak_from_this is empty when no shared_ptr owns the camera; in that case no tween starts and
  // the offset stays as it is.
  if (auto self = weak_from_this().lock())
    Motion::to(self, 0.7, Vars().set("addOffsetX", offsetX).ease(engine::motion::Circ::easeOut));
}

void Camera::onChangeDirection(int dir) {
  oldDirection = dir;
  double x = 0, y = 0;
  // Direction 0 gives offsetY +60, 1 gives offsetX -60, 2 gives offsetY -60 and 3 gives offsetX
  // +60; any other value eases both to 0.
  switch (dir) {
    case 0: y = OFFSET; break;
    case 1: x = -OFFSET; break;
    case 2: y = -OFFSET; break;
    case 3: x = OFFSET; break;
    default: break;
  }
  if (auto self = weak_from_this().lock())
    Motion::to(self, 2.5, Vars().set("offsetX", x).set("offsetY", y).ease(engine::motion::Circ::easeOut));
}

void Camera::updateLogic(double dt) {
  const int d = platform::toInt32(hero->getDirection());
  if (d != oldDirection) onChangeDirection(d);
  // For example, with the hero at x 500 and offsetX -60, the layer's x becomes 350 - 500 - 60 =
  // -210.
  layer->setX(350 - hero->x() + offsetX() + addOffsetX());
  layer->setY(400 - hero->y() + offsetY());
}

}  // namespace game
