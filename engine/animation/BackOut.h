#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// Overshoots the end a little, then settles.
class BackOut : public Ease {
 public:
  explicit BackOut(double overshoot = 1.70158);
  double getRatio(double p) override;
  // A new ease of this kind with another overshoot.
  std::shared_ptr<BackOut> config(double overshoot = 1.70158) const;
  std::shared_ptr<Ease> _configure(const platform::VariantArray& params) const override;
  std::string className() const override { return "engine.motion.easing::BackOut"; }

  static const std::shared_ptr<BackOut> ease;
};

}  // namespace engine::motion
