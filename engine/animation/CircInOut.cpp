/*
 * Runs a circular in-curve over the first half of progress and an out-curve over the second, each
 * on half the ratio.
 */
#include "engine/animation/CircInOut.h"

  #include <cmath>

  namespace engine::motion {

  const std::shared_ptr<CircInOut> CircInOut::ease = std::make_shared<CircInOut>();

  double CircInOut::getRatio(double p) {
    p *= 2;
if (p < 1) return -0.5 * (std::sqrt(1 - p * p) - 1);
p -= 2;
return 0.5 * (std::sqrt(1 - p * p) + 1);
  }

  }  // namespace engine::motion
