#pragma once
#include <cmath>
#include <cstdint>

// The original runtime's numeric conversions. Never cast an out-of-range double directly.
namespace platform {

// int(x): truncate, NaN and infinities to 0, wrap modulo 2^32 into the signed range.
inline std::int32_t toInt32(double x) {
  if (!std::isfinite(x)) return 0;
  double t = std::trunc(x);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  auto u = static_cast<std::uint32_t>(m);
  return static_cast<std::int32_t>(u);
}

// uint(x): as toInt32, read as unsigned.
inline std::uint32_t toUint32(double x) { return static_cast<std::uint32_t>(toInt32(x)); }

// Math.round: floor(x + 0.5), so halves round up (also for negatives).
inline double roundHalfUp(double x) { return std::floor(x + 0.5); }

}  // namespace platform
