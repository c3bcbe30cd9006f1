#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/events/NativeEvent.h"

namespace platform::events {

// The status line and headers of an HTTP response ("httpResponseStatus", "httpStatus"), sent before
// the load's "complete" or "ioError".
class HTTPStatusEvent : public NativeEvent {
 public:
  static constexpr const char* HTTP_STATUS = "httpStatus";
  static constexpr const char* HTTP_RESPONSE_STATUS = "httpResponseStatus";
  using Headers = std::vector<std::pair<std::string, std::string>>;

  HTTPStatusEvent(std::string type, int status, Headers responseHeaders = {}, std::string responseURL = {})
      : NativeEvent(std::move(type)),
        mStatus(status),
        mResponseHeaders(std::move(responseHeaders)),
        mResponseURL(std::move(responseURL)) {}

  int status() const { return mStatus; }
  // In the order received, names as the server sent them.
  const Headers& responseHeaders() const { return mResponseHeaders; }
  // Where the response came from after redirects.
  const std::string& responseURL() const { return mResponseURL; }
  std::string toString() const override {
    return "[HTTPStatusEvent type=\"" + type() + "\" status=" + std::to_string(mStatus) + "]";
  }

 private:
  int mStatus;
  Headers mResponseHeaders;
  std::string mResponseURL;
};

}  // namespace platform::events
