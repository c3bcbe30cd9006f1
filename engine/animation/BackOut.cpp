/*
 * Evaluates the back-out curve (p−1)²((s+1)(p−1) + s) + 1 for overshoot s and makes reconfigured
 * copies of it.
 */
#include "engine/animation/BackOut.h"

  namespace engine::motion {

  const std::shared_ptr<BackOut> BackOut::ease = std::make_shared<BackOut>(1.70158);

  BackOut::BackOut(double overshoot) {
    _p1 = overshoot;
  }

  double BackOut::getRatio(double p) {
    p = p - 1;
// Default s, p = 0.5: p becomes −0.5 and the result is about 1.088, past the end value; p = 1
// gives 1.
return p * p * ((_p1 + 1) * p + _p1) + 1;
  }

  std::shared_ptr<BackOut> BackOut::config(double overshoot) const { return std::make_shared<BackOut>(overshoot); }

  std::shared_ptr<Ease> BackOut::_configure(const platform::VariantArray& params) const {
    return config(params.empty() || params[0].isUndefined() ? 1.70158 : params[0].toNumber());
  }

  }  // namespace engine::motion
