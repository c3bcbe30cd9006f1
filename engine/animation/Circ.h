/*
 * Gathers one shared instance each of the out, in and in-out circular eases, all created once at
 * static initialization.
 */
#pragma once
#include <memory>

#include "engine/animation/CircIn.h"
#include "engine/animation/CircInOut.h"
#include "engine/animation/CircOut.h"

namespace engine::motion {

// The shared circular eases.
class Circ {
 public:
  Circ() = default;
  static const std::shared_ptr<CircOut> easeOut;
  static const std::shared_ptr<CircIn> easeIn;
  static const std::shared_ptr<CircInOut> easeInOut;
};

}  // namespace engine::motion
