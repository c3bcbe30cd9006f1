#pragma once
#include <cstdint>
#include <string>

#include "platform/events/NativeEvent.h"

namespace platform::events {

// A failure reported as an event ("error"): a text and the runtime's error number.
class ErrorEvent : public NativeEvent {
 public:
  ErrorEvent(std::string type, std::string text, std::int32_t errorID)
      : NativeEvent(std::move(type)), mText(std::move(text)), mErrorID(errorID) {}

  const std::string& text() const { return mText; }
  std::int32_t errorID() const { return mErrorID; }
  std::string toString() const override {
    return "[ErrorEvent type=\"" + type() + "\" text=\"" + mText + "\" errorID=" + std::to_string(mErrorID) + "]";
  }

 private:
  std::string mText;
  std::int32_t mErrorID;
};

}  // namespace platform::events
