/*
 * A bird switches between waiting hidden and flying. forceUpdate counts timeToSpawn down and then
 * calls run, which places the bird above the stage at a random x. From then on it is drawn at its
 * own moving start point plus CLOUDS_SPEED_LAYER_DEVIDER times the layer's position, until its x
 * falls below -100 and it waits again.
 */
#include "game/play/Bird.h"

#include <cmath>
#include <utility>

#include "game/framework/Constants.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

Bird::Bird(std::shared_ptr<engine::display::DisplayObject> layer, int setting, const std::string& prefix)
    : layer(std::move(layer)) {
  const double s = Utils::RandomRange(0.7, 1);
  setScaleX(s);
  setScaleY(s);
  dirX = -58 * Utils::RandomRange(0.9, 1.1);
  dirY = 43 * Utils::RandomRange(0.9, 1.1);
  const double length = std::sqrt(dirX * dirX + dirY * dirY);
  dirX /= length;
  dirY /= length;
  double factor = 1;
  // Setting 1 scales the 90 to 130 units a second by 0.7, setting 2 by 3 and setting 4 by 0.4;
  // every other setting keeps it.
  switch (setting) {
    case 1: factor = 0.7; break;
    case 2: factor = 3.0; break;
    case 4: factor = 0.4; break;
    default: break;
  }
  const double speed = factor * Utils::RandomRange(90, 130);
  dirX *= speed;
  dirY *= speed;
  addChild(Utils::CreateCenteredImage(prefix + "bird"));
  startWait();
}

void Bird::startWait() {
  waited = true;
  setVisible(false);
  timeToSpawn = Utils::RandomRange(0.5, 7);
}

void Bird::run() {
  waited = false;
  setVisible(true);
  const double k = Constants::CLOUDS_SPEED_LAYER_DEVIDER;
  startY = -k * layer->y() - 50 - (Constants::SCREEN_HEIGHT - 800) / 2;
  for (int i = 0; i < 8; ++i) {
    const double x0 = Utils::RandomRange(100, 1600);
    startX = x0 - k * layer->x();
    // Up to eight draws are made for a start more than 350 units from the previous flight's; when
    // none is, the eighth draw is kept.
    if (std::abs(startX - oldStartX) > 350) break;
  }
  oldStartX = startX;
  forceUpdate(0);
}

void Bird::forceUpdate(double dt) {
  ZuGameObject::forceUpdate(dt);
  if (waited) {
    if (timeToSpawn > 0) {
      timeToSpawn -= dt;
    } else {
      run();
    }
    return;
  }
  const double k = Constants::CLOUDS_SPEED_LAYER_DEVIDER;
  setX(startX + k * layer->x());
  setY(startY + k * layer->y());
  startX += dirX * dt;
  startY += dirY * dt;
  if (x() < -100) startWait();
}

}  // namespace game
