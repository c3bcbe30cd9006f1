#include <string_view>

#include "platform/Log.h"

// Damaged inputs log a line for every fault they hold; the targets run silent.
namespace {
[[maybe_unused]] const bool silenced = [] {
  platform::Log::setSink([](std::string_view) {});
  return true;
}();
}  // namespace
