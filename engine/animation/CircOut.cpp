/*
 * Evaluates √(1 − (p−1)²), a quarter circle rising steeply; p = 0.5 gives about 0.866.
 */
#include "engine/animation/CircOut.h"

  #include <cmath>

  namespace engine::motion {

  const std::shared_ptr<CircOut> CircOut::ease = std::make_shared<CircOut>();

  double CircOut::getRatio(double p) {
    p = p - 1;
return std::sqrt(1 - p * p);
  }

  }  // namespace engine::motion
