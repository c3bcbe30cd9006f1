#pragma once
#include "engine/scene/AbstractClassError.h"

namespace engine::text {

// Which box dimensions of a text field grow with its text.
class TextFieldAutoSize {
 public:
  static constexpr const char* NONE = "none";
  static constexpr const char* HORIZONTAL = "horizontal";
  static constexpr const char* VERTICAL = "vertical";
  static constexpr const char* BOTH_DIRECTIONS = "bothDirections";

  // Holds constants only.
  TextFieldAutoSize() { throw errors::AbstractClassError(); }
};

}  // namespace engine::text
