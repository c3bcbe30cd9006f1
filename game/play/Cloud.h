#pragma once
#include <memory>
#include <string>

#include "game/framework/Constants.h"
#include "game/framework/Utils.h"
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
  // The places of a screen's clouds: a grid of CLOUDS_DIST cells from `from` to `to` around (350, 400),
  // column by column, each moved by up to 120 units (x drawn before y).
  template <typename Create>
  static void scatter(int from, int to, Create&& create);
  void forceUpdate(double dt) override;

  std::shared_ptr<engine::display::DisplayObject> layer;
  double startX;
  double startY;
  double dirX;
  double dirY;
  std::string prefix;
};

template <typename Create>
void Cloud::scatter(int from, int to, Create&& create) {
  for (int column = from; column <= to; ++column) {
    for (int row = from; row <= to; ++row) {
      const double x = 350 + column * Constants::CLOUDS_DIST + Utils::RandomRange(-120, 120);
      const double y = 400 + row * Constants::CLOUDS_DIST + Utils::RandomRange(-120, 120);
      create(x, y);
    }
  }
}

}  // namespace game
