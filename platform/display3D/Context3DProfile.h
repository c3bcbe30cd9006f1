#pragma once

namespace platform::display3D {

// Names of the feature profiles a context can be requested with.
struct Context3DProfile {
  static constexpr const char* BASELINE_CONSTRAINED = "baselineConstrained";
  static constexpr const char* BASELINE = "baseline";
  static constexpr const char* BASELINE_EXTENDED = "baselineExtended";
  static constexpr const char* STANDARD_CONSTRAINED = "standardConstrained";
  static constexpr const char* STANDARD = "standard";
  static constexpr const char* STANDARD_EXTENDED = "standardExtended";
};

}  // namespace platform::display3D
