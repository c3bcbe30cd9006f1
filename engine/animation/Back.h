/*
 * Groups one shared instance each of the out, in and in-out back eases, all created once with the
 * default overshoot.
 */
#pragma once
#include <memory>

#include "engine/animation/BackIn.h"
#include "engine/animation/BackInOut.h"
#include "engine/animation/BackOut.h"

namespace engine::motion {

// The shared back eases.
class Back {
 public:
  Back() = default;
  static const std::shared_ptr<BackOut> easeOut;
  static const std::shared_ptr<BackIn> easeIn;
  static const std::shared_ptr<BackInOut> easeInOut;
};

}  // namespace engine::motion
