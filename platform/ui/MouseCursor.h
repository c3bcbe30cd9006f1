#pragma once

namespace platform::ui {

// The names `Mouse::setCursor` accepts.
struct MouseCursor {
  // The system picks (the arrow here).
  static constexpr const char* AUTO = "auto";
  static constexpr const char* ARROW = "arrow";
  // The pointing hand over something that can be pressed.
  static constexpr const char* BUTTON = "button";
  static constexpr const char* HAND = "hand";
  static constexpr const char* IBEAM = "ibeam";
};

}  // namespace platform::ui
