/*
 * Turns linear progress into an eased ratio, either by calling a wrapped function with progress as
 * its first argument or by a power curve chosen by type and power.
 */
#include "engine/animation/Ease.h"

#include "platform/Number.h"

namespace engine::motion {

using platform::Variant;
using platform::VariantArray;

const std::shared_ptr<VariantArray>& Ease::_baseParams() {
  static const std::shared_ptr<VariantArray> base = std::make_shared<VariantArray>(VariantArray{0, 0, 1, 1});
  return base;
}

Ease::Ease(platform::VariantFunction func, const Variant& extraParams, double type, double power)
    : _func(std::move(func)), _type(platform::toInt32(type)), _power(platform::toInt32(power)) {
  if (extraParams.isNullish()) {
    // Eases without extras share the one base list, whose first element every getRatio call
    // overwrites.
    _params = _baseParams();
  } else {
    _params = std::make_shared<VariantArray>(*_baseParams());
    if (extraParams.isArray()) {
      for (const auto& v : *extraParams.arrayPtr()) _params->push_back(v);
    } else {
      _params->push_back(extraParams);
    }
  }
}

double Ease::getRatio(double p) {
  if (_func) {
    (*_params)[0] = p;
    return _func(*_params).toNumber();
  }
  // Example: type 3, power 1, p = 0.25 gives r = 0.5, squared to 0.25, then halved to 0.125.
  double r = _type == 1 ? 1 - p : _type == 2 ? p : (p < 0.5 ? p * 2 : (1 - p) * 2);
  // Power n raises r to the power n + 1; 0 or any other value leaves it linear.
  switch (_power) {
    case 1: r *= r; break;
    case 2: r *= r * r; break;
    case 3: r *= r * r * r; break;
    case 4: r *= r * r * r * r; break;
    default: break;
  }
  if (_type == 1) return 1 - r;
  if (_type == 2) return r;
  return p < 0.5 ? r / 2 : 1 - r / 2;
}

}  // namespace engine::motion
