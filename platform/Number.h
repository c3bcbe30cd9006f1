#pragma once
#include <cmath>
#include <cstdint>

// The original runtime's numeric conversions. Never cast an out-of-range double directly.
namespace platform {

// int(x): truncate, NaN and infinities to 0, wrap modulo 2^32 into the signed range.
inline std::int32_t toInt32(double x) {
  // Values that truncate into the signed range need no wrapping (NaN fails the test).
  if (x > -2147483649.0 && x < 2147483648.0) return static_cast<std::int32_t>(x);
  if (!std::isfinite(x)) return 0;
  double t = std::trunc(x);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  auto u = static_cast<std::uint32_t>(m);
  return static_cast<std::int32_t>(u);
}

// uint(x): as toInt32, read as unsigned.
inline std::uint32_t toUint32(double x) { return static_cast<std::uint32_t>(toInt32(x)); }

// Math.round: halves round up (also for negatives). Measured from the floor: adding 0.5 first
// would round 0.49999999999999994 up and lose odd integers above 2^52.
inline double roundHalfUp(double x) {
  double down = std::floor(x);
  return x - down >= 0.5 ? down + 1 : down;
}

}  // namespace platform
