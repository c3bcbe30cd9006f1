#pragma once
#include <filesystem>
#include <functional>
#include <memory>

namespace platform::display {
class Stage;
}

namespace platform::services::desktop {

class ServiceOverlay;

// Fills the registry with the desktop stand-ins: reads "settings.json" of `dataFolder` (created with
// mode 0700 when missing), applies its language and resolution overrides to Capabilities, and puts
// the services' overlay on `stage`. Keep the returned overlay for as long as the services run.
class DesktopServices {
 public:
  static std::shared_ptr<ServiceOverlay> install(const std::filesystem::path& dataFolder, display::Stage& stage,
                                                 std::function<void()> invalidateOverlay, bool headless);
  // The default data folder: SDL's per-user preference folder for the game; empty when there is none.
  static std::filesystem::path defaultDataFolder();
};

}  // namespace platform::services::desktop
