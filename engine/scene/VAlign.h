#pragma once
#include <string_view>

namespace engine::utils {

// Vertical alignment names.
class VAlign {
 public:
  static constexpr const char* TOP = "top";
  static constexpr const char* CENTER = "center";
  static constexpr const char* BOTTOM = "bottom";

  // Holds constants only.
  VAlign();

  // Exactly one of the names (case-sensitive).
  static bool isValid(std::string_view value) {
    return value == TOP || value == CENTER || value == BOTTOM;
  }
};

}  // namespace engine::utils
