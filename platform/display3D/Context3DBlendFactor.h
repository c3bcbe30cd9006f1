/*
 * String constants for the source and destination factors of Context3D::setBlendFactors, one for
 * each of zero, one, and source or destination colour or alpha, with their complements.
 */
#pragma once

namespace platform::display3D {

// Names of the blend factors of Context3D::setBlendFactors.
struct Context3DBlendFactor {
  static constexpr const char* ZERO = "zero";
  static constexpr const char* ONE = "one";
  static constexpr const char* SOURCE_COLOR = "sourceColor";
  static constexpr const char* ONE_MINUS_SOURCE_COLOR = "oneMinusSourceColor";
  // The usual alpha-blending pair is SOURCE_ALPHA as the source factor with ONE_MINUS_SOURCE_ALPHA
  // as the destination factor.
  static constexpr const char* SOURCE_ALPHA = "sourceAlpha";
  static constexpr const char* ONE_MINUS_SOURCE_ALPHA = "oneMinusSourceAlpha";
  static constexpr const char* DESTINATION_COLOR = "destinationColor";
  static constexpr const char* ONE_MINUS_DESTINATION_COLOR = "oneMinusDestinationColor";
  static constexpr const char* DESTINATION_ALPHA = "destinationAlpha";
  static constexpr const char* ONE_MINUS_DESTINATION_ALPHA = "oneMinusDestinationAlpha";
};

}  // namespace platform::display3D
