#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

// A cloud drifting down and to the left at 6 to 12 units a second. With a layer (the play screen's track
// layer) it follows one fifth of that layer's movement; without one it only drifts. It is hidden while
// off the stage and never removed.
class Cloud : public ZuGameObject {
 public:
  // `prefix` is the run's texture prefix; without a layer the pictures of setting 0 are used.
  Cloud(std::shared_ptr<engine::display::DisplayObject> layer, double x, double y, const std::string& prefix);
  std::string className() const override { return "game::Cloud"; }
  void forceUpdate(double dt) override;

  std::shared_ptr<engine::display::DisplayObject> layer;
  double startX;
  double startY;
  double dirX;
  double dirY;
  std::string prefix;
};

}  // namespace game
