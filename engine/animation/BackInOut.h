#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// Backs up at the start and overshoots at the end.
class BackInOut : public Ease {
 public:
  explicit BackInOut(double overshoot = 1.70158);
  double getRatio(double p) override;
  // A new ease of this kind with another overshoot.
  std::shared_ptr<BackInOut> config(double overshoot = 1.70158) const;
  std::shared_ptr<Ease> _configure(const platform::VariantArray& params) const override;
  std::string className() const override { return "engine.motion.easing::BackInOut"; }

  static const std::shared_ptr<BackInOut> ease;
};

}  // namespace engine::motion
