/*
 * Event for one touch contact, carrying its ID, stage position, pressure, contact size and
 * modifier keys.
 */
#pragma once
#include <cstdint>

#include "platform/events/NativeEvent.h"

namespace platform::events {

// One contact point of a touch screen, in native stage pixels.
class TouchEvent : public NativeEvent {
 public:
  static constexpr const char* TOUCH_BEGIN = "touchBegin";
  static constexpr const char* TOUCH_MOVE = "touchMove";
  static constexpr const char* TOUCH_END = "touchEnd";

  // Touch events bubble and cannot be cancelled; pressure and both sizes default to 1.0, and the
  // point is not primary unless stated.
  TouchEvent(std::string type, std::int32_t touchPointID, double stageX, double stageY, bool isPrimaryTouchPoint = false,
             double pressure = 1.0, double sizeX = 1.0, double sizeY = 1.0)
      : NativeEvent(std::move(type), true, false),
        touchPointID(touchPointID), isPrimaryTouchPoint(isPrimaryTouchPoint), stageX(stageX), stageY(stageY),
        pressure(pressure), sizeX(sizeX), sizeY(sizeY) {}

  std::int32_t touchPointID;
  bool isPrimaryTouchPoint;
  double stageX;
  double stageY;
  double pressure;
  double sizeX;
  double sizeY;
  // The modifier flags are not constructor arguments: they start false and are set on the object
  // afterwards.
  bool ctrlKey = false;
  bool altKey = false;
  bool shiftKey = false;
};

}  // namespace platform::events
