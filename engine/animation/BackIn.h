#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// Starts by moving a little backwards, then accelerates to the end.
class BackIn : public Ease {
 public:
  explicit BackIn(double overshoot = 1.70158);
  double getRatio(double p) override;
  // A new ease of this kind with another overshoot.
  std::shared_ptr<BackIn> config(double overshoot = 1.70158) const;
  std::shared_ptr<Ease> _configure(const platform::VariantArray& params) const override;
  std::string className() const override { return "engine.motion.easing::BackIn"; }

  static const std::shared_ptr<BackIn> ease;
};

}  // namespace engine::motion
