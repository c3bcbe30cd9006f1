/*
 * Declares the parameterless circular in-out ease and its shared instance; the curve starts and
 * ends slowly.
 */
#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// Circular at both ends.
class CircInOut : public Ease {
 public:
  CircInOut() = default;
  double getRatio(double p) override;
  std::string className() const override { return "engine.motion.easing::CircInOut"; }

  static const std::shared_ptr<CircInOut> ease;
};

}  // namespace engine::motion
