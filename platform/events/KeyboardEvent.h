#pragma once
#include <cstdint>

#include "platform/events/NativeEvent.h"

namespace platform::events {

// A key going down or up. Key codes follow the `Keyboard` numbering; preventDefault suppresses the
// platform's own reaction (the back key leaving the application).
class KeyboardEvent : public NativeEvent {
 public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";

  KeyboardEvent(std::string type, std::uint32_t charCode = 0, std::uint32_t keyCode = 0, std::uint32_t keyLocation = 0,
                bool ctrlKey = false, bool altKey = false, bool shiftKey = false)
      : NativeEvent(std::move(type), true, true),
        charCode(charCode), keyCode(keyCode), keyLocation(keyLocation), ctrlKey(ctrlKey), altKey(altKey),
        shiftKey(shiftKey) {}

  std::uint32_t charCode;
  std::uint32_t keyCode;
  std::uint32_t keyLocation;
  bool ctrlKey;
  bool altKey;
  bool shiftKey;
};

}  // namespace platform::events
