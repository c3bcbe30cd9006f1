/*
 * Bit flags for the mask of Context3D::clear, combined with bitwise OR.
 */
#pragma once
#include <cstdint>

namespace platform::display3D {

// Buffers that Context3D::clear clears.
struct Context3DClearMask {
  static constexpr std::uint32_t COLOR = 1;
  static constexpr std::uint32_t DEPTH = 2;
  static constexpr std::uint32_t STENCIL = 4;
  // COLOR | DEPTH | STENCIL, that is 1 + 2 + 4.
  static constexpr std::uint32_t ALL = 7;
};

}  // namespace platform::display3D
