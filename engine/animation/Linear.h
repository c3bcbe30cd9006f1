#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// No easing. All of its shared names are the same object.
class Linear : public Ease {
 public:
  Linear();
  std::string className() const override { return "engine.motion.easing::Linear"; }

  static const std::shared_ptr<Linear> easeNone;
  static const std::shared_ptr<Linear>& ease;
  static const std::shared_ptr<Linear>& easeIn;
  static const std::shared_ptr<Linear>& easeOut;
  static const std::shared_ptr<Linear>& easeInOut;
};

}  // namespace engine::motion
