/*
 * Event for a failed load, carrying its type, a message text and a numeric error code, and
 * printing all three in toString.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/events/NativeEvent.h"

namespace platform::events {

// A load that failed ("ioError", "securityError"), with the runtime's text and error number.
class IOErrorEvent : public NativeEvent {
 public:
  static constexpr const char* IO_ERROR = "ioError";
  static constexpr const char* SECURITY_ERROR = "securityError";

  // The error number is 0 when none is given, and the event neither bubbles nor can be cancelled.
  IOErrorEvent(std::string type, std::string text, std::int32_t errorID = 0)
      : NativeEvent(std::move(type)), mText(std::move(text)), mErrorID(errorID) {}

  const std::string& text() const { return mText; }
  std::int32_t errorID() const { return mErrorID; }
  std::string toString() const override {
    return "[IOErrorEvent type=\"" + type() + "\" text=\"" + mText + "\" errorID=" + std::to_string(mErrorID) + "]";
  }

 private:
  std::string mText;
  std::int32_t mErrorID;
};

}  // namespace platform::events
