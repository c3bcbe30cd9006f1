#pragma once
#include <string>
#include <vector>

#include "platform/Errors.h"

namespace platform::services::testing {

// The log of a recording fake: each call as one line ("showBanner bottom"); with `failing` set every
// call is still recorded and then throws, as a broken service does.
class CallRecorder {
 public:
  std::vector<std::string> calls;
  bool failing = false;

  void record(std::string line) {
    calls.push_back(std::move(line));
    if (failing) throw Error("service failure (switched on by the test)");
  }
  bool called(const std::string& line) const {
    for (const auto& c : calls)
      if (c == line) return true;
    return false;
  }
};

}  // namespace platform::services::testing
