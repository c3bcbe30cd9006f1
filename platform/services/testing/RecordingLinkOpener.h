#pragma once
#include "platform/services/LinkOpener.h"
#include "platform/services/testing/CallRecorder.h"

namespace platform::services::testing {

// Records the addresses it is asked to open; refuses the same addresses the real opener refuses.
class RecordingLinkOpener : public LinkOpener, public CallRecorder {
 public:
  void navigateToURL(const std::string& url) override {
    if (!acceptable(url)) throw ArgumentError("Refused address");
    record("navigateToURL " + url);
  }
};

}  // namespace platform::services::testing
