#pragma once
#include <cstdint>

namespace platform::display3D {

// What the backend did in one frame: the work the statistics display, the tests and the benchmarks
// look at. A frame ends with Context3D::present.
struct RenderStatistics {
  std::uint32_t drawCalls = 0;
  std::uint64_t uploadedBytes = 0;
};

}  // namespace platform::display3D
