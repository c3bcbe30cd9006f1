#pragma once
#include <memory>

#include "engine/animation/Ease.h"

namespace engine::motion {

// The shared cubic eases (power eases the tween evaluates inline).
class Cubic {
 public:
  Cubic() = default;
  static const std::shared_ptr<Ease> easeOut;
  static const std::shared_ptr<Ease> easeIn;
  static const std::shared_ptr<Ease> easeInOut;
};

}  // namespace engine::motion
