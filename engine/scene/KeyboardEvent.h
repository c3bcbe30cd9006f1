#pragma once
#include <cstdint>

#include "engine/scene/Event.h"

namespace engine::events {

// A key going down or up, broadcast through the display tree. Never bubbles; the data is the key code.
class KeyboardEvent : public Event {
 public:
  static constexpr const char* KEY_UP = "keyUp";
  static constexpr const char* KEY_DOWN = "keyDown";

  KeyboardEvent(std::string_view type, std::uint32_t charCode = 0, std::uint32_t keyCode = 0,
                std::uint32_t keyLocation = 0, bool ctrlKey = false, bool altKey = false, bool shiftKey = false)
      : Event(type, false, keyCode),
        mCharCode(charCode), mKeyCode(keyCode), mKeyLocation(keyLocation), mAltKey(altKey), mCtrlKey(ctrlKey),
        mShiftKey(shiftKey) {}

  // Asks the host to suppress the platform's own reaction to the key.
  virtual void preventDefault() { mIsDefaultPrevented = true; }
  virtual bool isDefaultPrevented() const { return mIsDefaultPrevented; }
  std::uint32_t charCode() const { return mCharCode; }
  std::uint32_t keyCode() const { return mKeyCode; }
  std::uint32_t keyLocation() const { return mKeyLocation; }
  bool altKey() const { return mAltKey; }
  bool ctrlKey() const { return mCtrlKey; }
  bool shiftKey() const { return mShiftKey; }

  std::string className() const override { return "engine.events::KeyboardEvent"; }

 private:
  std::uint32_t mCharCode;
  std::uint32_t mKeyCode;
  std::uint32_t mKeyLocation;
  bool mAltKey;
  bool mCtrlKey;
  bool mShiftKey;
  bool mIsDefaultPrevented = false;
};

}  // namespace engine::events
