#pragma once
#include <string_view>

namespace engine::utils {

// How a rectangle is fitted into another: unscaled, covering it, or wholly inside it.
class ScaleMode {
 public:
  static constexpr const char* NONE = "none";
  static constexpr const char* NO_BORDER = "noBorder";
  static constexpr const char* SHOW_ALL = "showAll";

  // Holds constants only.
  ScaleMode();

  // Exactly one of the names (case-sensitive).
  static bool isValid(std::string_view value) {
    return value == NONE || value == NO_BORDER || value == SHOW_ALL;
  }
};

}  // namespace engine::utils
