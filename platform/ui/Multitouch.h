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

// The mouse pointer.
class Mouse {
 public:
  Mouse() = delete;
  // Whether the device shows a mouse cursor (true on the desktop).
  static bool supportsCursor();
  static void setSupportsCursor(bool value);
  static const std::string& cursor();
  static void setCursor(const std::string& value);
};

}  // namespace platform::ui
