#include "platform/Log.h"

#include <cstdio>

namespace platform {

namespace {
Log::Sink& sink() {
  static Log::Sink s;
  return s;
}
}  // namespace

void Log::trace(std::string_view line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::setSink(Sink s) { sink() = std::move(s); }

}  // namespace platform
