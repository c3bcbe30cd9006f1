/*
 * String names for Context3D::setCulling; NONE keeps every triangle, FRONT_AND_BACK culls every
 * triangle.
 */
#pragma once

namespace platform::display3D {

// Faces of Context3D::setCulling.
struct Context3DTriangleFace {
  static constexpr const char* NONE = "none";
  static constexpr const char* FRONT = "front";
  static constexpr const char* BACK = "back";
  static constexpr const char* FRONT_AND_BACK = "frontAndBack";
};

}  // namespace platform::display3D
