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
  // Outside text made fit for one line of the log: cut to `maxBytes` (then "..." follows), with
  // control characters (C0, DEL and C1) and bytes that are not UTF-8 escaped, so it cannot break the
  // line or drive a terminal.
  static std::string excerpt(std::string_view text, std::size_t maxBytes);
};

inline void trace(std::string_view line) { Log::trace(line); }

}  // namespace platform
