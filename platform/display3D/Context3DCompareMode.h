/*
 * String names for the passCompareMode of Context3D::setDepthTest: the test a fragment's depth
 * must pass against the stored depth, with ALWAYS and NEVER ignoring the stored value.
 */
#pragma once

namespace platform::display3D {

// Names of the depth comparisons of Context3D::setDepthTest.
struct Context3DCompareMode {
  static constexpr const char* ALWAYS = "always";
  static constexpr const char* EQUAL = "equal";
  static constexpr const char* GREATER = "greater";
  static constexpr const char* GREATER_EQUAL = "greaterEqual";
  static constexpr const char* LESS = "less";
  static constexpr const char* LESS_EQUAL = "lessEqual";
  static constexpr const char* NEVER = "never";
  static constexpr const char* NOT_EQUAL = "notEqual";
};

}  // namespace platform::display3D
