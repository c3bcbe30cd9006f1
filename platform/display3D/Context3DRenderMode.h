#pragma once

namespace platform::display3D {

// Render modes of Stage3D::requestContext3D.
struct Context3DRenderMode {
  static constexpr const char* AUTO = "auto";
  static constexpr const char* SOFTWARE = "software";
};

}  // namespace platform::display3D
