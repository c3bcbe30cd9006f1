#pragma once
#include <algorithm>
#include <vector>

namespace bench {

// The middle value of a benchmark's frame times: one slow frame (the machine's, not ours) moves it little.
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench
