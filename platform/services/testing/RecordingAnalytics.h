/*
 * Analytics for tests: each call's name goes into the CallRecorder log, and each logged event is
 * kept with its parameters in arrival order. isSupported returns whatever the test sets.
 */
#pragma once
#include <utility>
#include <vector>

#include "platform/services/Analytics.h"
#include "platform/services/testing/CallRecorder.h"

namespace platform::services::testing {

// Analytics that keeps every event with its parameters.
class RecordingAnalytics : public Analytics, public CallRecorder {
 public:
  bool supported = true;
  std::vector<std::pair<std::string, VariantMap>> events;

  bool isSupported() override {
    record("isSupported");
    return supported;
  }
  void setApiKey(const std::string& key) override { record("setApiKey " + key); }
  void startSession() override { record("startSession"); }
  void logEvent(const std::string& name, const VariantMap& parameters = {}) override {
    record("logEvent " + name);
    // record throws when failing is set, so a failing call is logged by name but its event is not
    // kept.
    events.emplace_back(name, parameters);
  }
};

}  // namespace platform::services::testing
