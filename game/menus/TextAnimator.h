#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

class PricePic;

// Counts a gold display from one number to another over `time` seconds after `delay`, on its screen's
// logic clock (it stands still while another screen lies over its own). It ends on the target number.
class TextAnimator : public ZuGameObject {
 public:
  TextAnimator(std::shared_ptr<PricePic> label, int from, int to, double time, double delay);
  std::string className() const override { return "game::TextAnimator"; }

  void updateLogic(double dt) override;
  void onDead() override;

  int from;
  int to;
  double time;
  double delay;
  std::shared_ptr<PricePic> pricePic;
};

}  // namespace game
