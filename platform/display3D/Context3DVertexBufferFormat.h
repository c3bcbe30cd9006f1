/*
 * Names for the format of Context3D::setVertexBufferAt: one to four 32-bit floats per vertex, or
 * four bytes packed into one 32-bit value.
 */
#pragma once

namespace platform::display3D {

// Formats of Context3D::setVertexBufferAt.
struct Context3DVertexBufferFormat {
  static constexpr const char* FLOAT_1 = "float1";
  static constexpr const char* FLOAT_2 = "float2";
  static constexpr const char* FLOAT_3 = "float3";
  static constexpr const char* FLOAT_4 = "float4";
  static constexpr const char* BYTES_4 = "bytes4";
};

}  // namespace platform::display3D
