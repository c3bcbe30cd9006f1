#pragma once
#include <string>

namespace platform::ui {

// How touch-screen input is reported: "touchPoint" (touch events) or "none" (mouse events only).
class Multitouch {
 public:
  Multitouch() = delete;
  static const std::string& inputMode();
  static void setInputMode(const std::string& value);
  static bool supportsTouchEvents() { return true; }
};

}  // namespace platform::ui
