/*
 * Evaluates the back in-out curve: the overshoot is scaled by 1.525 into _p2, and each half of
 * progress runs a back curve over half the ratio range.
 */
#include "engine/animation/BackInOut.h"

  namespace engine::motion {

  const std::shared_ptr<BackInOut> BackInOut::ease = std::make_shared<BackInOut>(1.70158);

  BackInOut::BackInOut(double overshoot) {
    _p1 = overshoot;
_p2 = overshoot * 1.525;
  }

  double BackInOut::getRatio(double p) {
    p *= 2;
if (p < 1) return 0.5 * p * p * ((_p2 + 1) * p - _p2);
p -= 2;
return 0.5 * (p * p * ((_p2 + 1) * p + _p2) + 2);
  }

  std::shared_ptr<BackInOut> BackInOut::config(double overshoot) const { return std::make_shared<BackInOut>(overshoot); }

  std::shared_ptr<Ease> BackInOut::_configure(const platform::VariantArray& params) const {
    return config(params.empty() || params[0].isUndefined() ? 1.70158 : params[0].toNumber());
  }

  }  // namespace engine::motion
