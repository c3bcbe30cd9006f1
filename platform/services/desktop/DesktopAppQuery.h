#pragma once
#include "platform/services/AppQuery.h"
#include "platform/services/Settings.h"

namespace platform::services::desktop {

// Installed apps are the URL schemes listed in the settings. An address is "scheme://" with a scheme
// of `^[a-z][a-z0-9+.-]{0,31}$`; anything else is not installed. Nothing is run to find out.
class DesktopAppQuery : public AppQuery {
 public:
  explicit DesktopAppQuery(Settings settings) : mSettings(std::move(settings)) {}
  bool canOpenURL(const std::string& url) override;
  static bool validScheme(const std::string& scheme);

 private:
  Settings mSettings;
};

}  // namespace platform::services::desktop
