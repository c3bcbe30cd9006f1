#pragma once
#include <string>

namespace platform::ui {

// The mouse pointer.
class Mouse {
 public:
  Mouse() = delete;
  // Whether the device shows a mouse cursor (true on the desktop). Without one the cursor name is only
  // kept, and the pointer shape is left alone.
  static bool supportsCursor();
  static void setSupportsCursor(bool value);
  // One of the `MouseCursor` names; any other throws ArgumentError and changes nothing. The pointer takes
  // the matching system shape: the hand for "button" and "hand", the text beam for "ibeam", else the arrow.
  static const std::string& cursor();
  static void setCursor(const std::string& value);
};

}  // namespace platform::ui
