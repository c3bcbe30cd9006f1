/*
 * A cloud keeps its own drifting start point and is drawn each frame at that point plus
 * CLOUDS_SPEED_LAYER_DEVIDER times the layer's position. Its velocity runs along the tile diagonal
 * at a random 6 to 12 units a second. It is visible only while inside the stage widened by half
 * its own size.
 */
#include "game/play/Cloud.h"

#include <cmath>
#include <utility>

#include "game/framework/Constants.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

Cloud::Cloud(std::shared_ptr<engine::display::DisplayObject> layer, double x, double y, const std::string& prefix)
    : layer(std::move(layer)) {
  if (this->layer) {
    this->prefix = prefix;
  } else {
    // Makes a fresh empty container so that forceUpdate always has a layer position to read; the
    // cloud then follows that container instead.
    this->layer = std::make_shared<ZuContainer>();
    this->prefix = "setting_0_";
  }
  startX = x;
  startY = y;
  const double s = Utils::RandomRange(0.7, 1);
  setScaleX(s);
  setScaleY(s);
  const double length = std::sqrt(Constants::TILE_X_SIZE * Constants::TILE_X_SIZE +
                                   Constants::TILE_Y_SIZE * Constants::TILE_Y_SIZE);
  const double speed = Utils::RandomRange(6, 12);
  dirX = -Constants::TILE_X_SIZE / length * speed;
  dirY = Constants::TILE_Y_SIZE / length * speed;
  addChild(Utils::CreateCenteredImage(this->prefix + Utils::AnyOf({"cloud_1", "cloud_2", "cloud_3", "cloud_4"})));
}

void Cloud::forceUpdate(double dt) {
  ZuGameObject::forceUpdate(dt);
  setX(startX + Constants::CLOUDS_SPEED_LAYER_DEVIDER * layer->x());
  setY(startY + Constants::CLOUDS_SPEED_LAYER_DEVIDER * layer->y());
  startX += dirX * dt;
  startY += dirY * dt;
  const double w = width();
  const double h = height();
  // H is half the stage height beyond 800; with SCREEN_HEIGHT 1000 it is 100, so a cloud counts as
  // on the stage from y -100 - h/2 to y 1100 + h/2.
  const double H = (Constants::SCREEN_HEIGHT - 800) / 2;
  setVisible(-w / 2 < x() && x() < 700 + w / 2 && -H - h / 2 < y() && y() < Constants::SCREEN_HEIGHT + H + h / 2);
}

}  // namespace game
