/*
 * Evaluates 1 − √(1 − p²); p = 0.5 gives about 0.134, and p beyond ±1 makes the root's argument
 * negative and the result NaN.
 */
#include "engine/animation/CircIn.h"

#include <cmath>

namespace engine::motion {

const std::shared_ptr<CircIn> CircIn::ease = std::make_shared<CircIn>();

double CircIn::getRatio(double p) {
  return -(std::sqrt(1 - p * p) - 1);
}

}  // namespace engine::motion
