/*
 * Forwards a named event to the platform analytics service; a std::exception from the lookup or
 * the call becomes a trace line instead.
 */
#include "game/services/AnalyticsLog.h"

#include "platform/Log.h"
#include "platform/services/Services.h"

namespace game {

void AnalyticsLog::send(const std::string& name, const platform::VariantMap& parameters) {
  try {
    platform::services::Services::instance().analytics().logEvent(name, parameters);
  } catch (const std::exception& e) {
    platform::trace("[Drifton] analytics event '" + name + "' not sent: " + e.what());
  }
}

}  // namespace game
