#pragma once
#include <chrono>
#include <functional>
#include <vector>

#include "bench/support/Statistics.h"

namespace bench {

inline double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first of `runs` timings of `work` (the process's first: its memory still to be mapped, as at
// start-up) and the median of them all, in milliseconds.
struct Timing {
  double first = 0, median = 0;
};

inline Timing timed(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(msSince(start));
  }
  return {times.front(), median(times)};
}

}  // namespace bench
