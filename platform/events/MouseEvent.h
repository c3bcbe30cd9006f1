/*
 * Mouse input event with a stage position, button state and modifier keys.
 */
#pragma once
#include "platform/events/NativeEvent.h"

namespace platform::events {

// Pointer input of the mouse, in native stage pixels.
class MouseEvent : public NativeEvent {
 public:
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_UP = "mouseUp";

  // Mouse events are created bubbling and not cancelable; the button and all modifiers default to
  // false.
  MouseEvent(std::string type, double stageX, double stageY, bool buttonDown = false, bool ctrlKey = false,
             bool altKey = false, bool shiftKey = false)
      : NativeEvent(std::move(type), true, false),
        stageX(stageX), stageY(stageY), buttonDown(buttonDown), ctrlKey(ctrlKey), altKey(altKey), shiftKey(shiftKey) {}

  double stageX;
  double stageY;
  bool buttonDown;
  bool ctrlKey;
  bool altKey;
  bool shiftKey;
};

}  // namespace platform::events
