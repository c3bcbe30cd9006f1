#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// Slow start along a quarter circle.
class CircIn : public Ease {
 public:
  CircIn() = default;
  double getRatio(double p) override;
  std::string className() const override { return "engine.motion.easing::CircIn"; }

  static const std::shared_ptr<CircIn> ease;
};

}  // namespace engine::motion
