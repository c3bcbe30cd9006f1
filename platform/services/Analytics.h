#pragma once
#include <string>

#include "platform/Variant.h"

namespace platform::services {

// The analytics service: one session per run of the program, events with optional parameters.
// A failing service throws platform::Error from its calls.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual bool isSupported() = 0;
  virtual void setApiKey(const std::string& key) = 0;
  virtual void startSession() = 0;
  // `parameters` may be empty (the event has none).
  virtual void logEvent(const std::string& name, const VariantMap& parameters = {}) = 0;
};

}  // namespace platform::services
