/*
 * Builds the desktop services once at start-up. It creates the data folder, loads its settings,
 * pushes language and screen size into Capabilities, and registers one instance of each service in
 * the Services registry. All services get the same settings, and those that draw share one
 * overlay, which the caller must keep alive.
 */
#include "platform/services/desktop/DesktopServices.h"

#include <SDL.h>

#include "platform/display/Stage.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Services.h"
#include "platform/services/desktop/DesktopAds.h"
#include "platform/services/desktop/DesktopAnalytics.h"
#include "platform/services/desktop/DesktopAppQuery.h"
#include "platform/services/desktop/DesktopGamesService.h"
#include "platform/services/desktop/DesktopLinkOpener.h"
#include "platform/services/desktop/DesktopSharing.h"
#include "platform/services/desktop/ServiceOverlay.h"
#include "platform/system/Capabilities.h"

namespace platform::services::desktop {

std::shared_ptr<ServiceOverlay> DesktopServices::install(const std::filesystem::path& dataFolder, display::Stage& stage,
                                                         std::function<void()> invalidateOverlay, bool headless) {
  AtomicFile::makeFolders(dataFolder);
  Settings settings = Settings::load(dataFolder / "settings.json");

  using system::Capabilities;
  // An empty language in the settings means the system's language is used.
  Capabilities::setLanguage(settings.language.empty() ? Capabilities::systemLanguage() : settings.language);
  int x = 0, y = 0;
  // Both settings values must be positive to win, as with 1280 and 720. A single positive value
  // such as 1280 with 0 is ignored, and the display's resolution is used. When headless, or when
  // no display answers, the stage size is used.
  if (settings.screenResolutionX > 0 && settings.screenResolutionY > 0) {
    x = settings.screenResolutionX;
    y = settings.screenResolutionY;
  } else if (headless || !Capabilities::displayResolution(x, y)) {
    x = stage.stageWidth();
    y = stage.stageHeight();
  }
  Capabilities::setScreenResolution(x, y);

  // Created before the services because ads, games and sharing draw through it.
  auto overlay = std::make_shared<ServiceOverlay>(stage, std::move(invalidateOverlay));
  auto& services = Services::instance();
  services.setDataFolder(dataFolder);
  services.setSettings(settings);
  services.setAds(std::make_shared<DesktopAds>(overlay, settings, headless));
  services.setAnalytics(std::make_shared<DesktopAnalytics>(dataFolder, settings));
  services.setGamesService(std::make_shared<DesktopGamesService>(overlay, dataFolder, settings));
  services.setSharing(std::make_shared<DesktopSharing>(overlay, dataFolder, settings));
  services.setAppQuery(std::make_shared<DesktopAppQuery>(settings));
  // Sharing looks the opener up in the registry when a social page is opened, not when it is
  // constructed.
  services.setLinkOpener(std::make_shared<DesktopLinkOpener>(dataFolder, settings, headless));
  return overlay;
}

std::filesystem::path DesktopServices::defaultDataFolder() {
  char* path = SDL_GetPrefPath("drifton", "drifton");
  // SDL returns null when it has no such folder; the caller then gets an empty path.
  if (!path) return {};
  std::filesystem::path folder(path);
  // The SDL string is copied into the path before it is freed.
  SDL_free(path);
  return folder;
}

}  // namespace platform::services::desktop
