#pragma once
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/Variant.h"

namespace engine::motion {

// Maps the linear progress of a tween (0 to 1) to the ratio that mixes its start and end values:
// a power curve by type and power, or a wrapped plain easing function.
class Ease : public platform::Object {
 public:
  // type: 1 out, 2 in, 3 in-out (0 for eases computing their own ratio); power 0 to 4.
  explicit Ease(platform::VariantFunction func = nullptr, const platform::Variant& extraParams = nullptr,
                double type = 0, double power = 0);

  virtual double getRatio(double p);
  // The ease made by this kind's `config` from a tween's "easeParams"; null when it has none.
  virtual std::shared_ptr<Ease> _configure(const platform::VariantArray& params) const { return nullptr; }
  std::string className() const override { return "engine.motion.easing::Ease"; }

  // Fields read by the tween's inline ease.
  platform::VariantFunction _func;
  std::shared_ptr<platform::VariantArray> _params;
  std::int32_t _type = 0;
  std::int32_t _power = 0;
  bool _calcEnd = false;
  double _p1 = NAN;
  double _p2 = NAN;
  double _p3 = NAN;

  // The argument list (time, begin, change, duration) shared by wrapped functions without extras.
  static const std::shared_ptr<platform::VariantArray>& _baseParams();
};

}  // namespace engine::motion
