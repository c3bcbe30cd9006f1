#pragma once

namespace platform::display3D {

// Usage hints of vertex and index buffers.
struct Context3DBufferUsage {
  static constexpr const char* STATIC_DRAW = "staticDraw";
  static constexpr const char* DYNAMIC_DRAW = "dynamicDraw";
};

}  // namespace platform::display3D
