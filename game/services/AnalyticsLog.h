#pragma once
#include <string>

#include "platform/Variant.h"

namespace game {

// Sends one analytics event inside a guard: a missing or failing service costs a debug line at most.
class AnalyticsLog {
 public:
  AnalyticsLog() = delete;
  static void send(const std::string& name, const platform::VariantMap& parameters = {});
};

}  // namespace game
