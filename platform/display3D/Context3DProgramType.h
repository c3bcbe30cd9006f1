#pragma once

namespace platform::display3D {

// Names of the two constant banks.
struct Context3DProgramType {
  static constexpr const char* VERTEX = "vertex";
  static constexpr const char* FRAGMENT = "fragment";
};

}  // namespace platform::display3D
