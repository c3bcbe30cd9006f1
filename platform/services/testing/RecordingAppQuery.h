#pragma once
#include <set>

#include "platform/services/AppQuery.h"
#include "platform/services/testing/CallRecorder.h"

namespace platform::services::testing {

// Answers true for the addresses in `installed`.
class RecordingAppQuery : public AppQuery, public CallRecorder {
 public:
  std::set<std::string> installed;
  bool canOpenURL(const std::string& url) override {
    record("canOpenURL " + url);
    return installed.count(url) > 0;
  }
};

}  // namespace platform::services::testing
