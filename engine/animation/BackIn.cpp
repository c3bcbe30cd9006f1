/*
 * Evaluates the back-in curve p²((s+1)p − s) for overshoot s and makes reconfigured copies of it.
 */
#include "engine/animation/BackIn.h"

namespace engine::motion {

const std::shared_ptr<BackIn> BackIn::ease = std::make_shared<BackIn>(1.70158);

BackIn::BackIn(double overshoot) {
  _p1 = overshoot;
}

double BackIn::getRatio(double p) {
  // With the default s, p = 0.5 gives about −0.088, the backward dip; p = 0 gives 0 and p = 1
  // gives exactly 1.
  return p * p * ((_p1 + 1) * p - _p1);
}

std::shared_ptr<BackIn> BackIn::config(double overshoot) const { return std::make_shared<BackIn>(overshoot); }

std::shared_ptr<Ease> BackIn::_configure(const platform::VariantArray& params) const {
  return config(params.empty() || params[0].isUndefined() ? 1.70158 : params[0].toNumber());
}

}  // namespace engine::motion
