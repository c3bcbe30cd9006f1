#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The debug log. Lines go to standard error unless a sink is installed (tests capture them).
class Log {
 public:
  using Sink = std::function<void(std::string_view)>;

  static void trace(std::string_view line);
  // Replaces the output; an empty sink restores standard error.
  static void setSink(Sink sink);
};

inline void trace(std::string_view line) { Log::trace(line); }

}  // namespace platform
