#pragma once
#include <string_view>

namespace engine::utils {

// Horizontal alignment names.
class HAlign {
 public:
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";

  // Holds constants only.
  HAlign();

  // Exactly one of the names (case-sensitive).
  static bool isValid(std::string_view value) {
    return value == LEFT || value == CENTER || value == RIGHT;
  }
};

}  // namespace engine::utils
