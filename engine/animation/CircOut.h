/*
 * Declares the parameterless circular out ease and its shared instance; its ratio rises fast and
 * flattens toward 1.
 */
#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// Fast start, circular slow-down.
class CircOut : public Ease {
 public:
  CircOut() = default;
  double getRatio(double p) override;
  std::string className() const override { return "engine.motion.easing::CircOut"; }

  static const std::shared_ptr<CircOut> ease;
};

}  // namespace engine::motion
