/*
 * Checks each address, then either appends it to a log file or hands it to SDL to open. The mode
 * is fixed at construction: recording when headless or when the settings ask for it.
 */
#include "platform/services/desktop/DesktopLinkOpener.h"

#include <SDL.h>

#include "platform/Errors.h"
#include "platform/services/AtomicFile.h"

namespace platform::services::desktop {

DesktopLinkOpener::DesktopLinkOpener(std::filesystem::path dataFolder, Settings settings, bool headless)
    : mDataFolder(std::move(dataFolder)), mSettings(std::move(settings)), mRecording(headless || mSettings.linkMode == "record") {}

void DesktopLinkOpener::navigateToURL(const std::string& url) {
  if (mSettings.failLinks) throw Error("Opening links is switched off.");
  // Checking comes before the recording branch, so the log only ever holds addresses that passed
  // it.
  if (!acceptable(url)) throw ArgumentError("Only http and https addresses of at most 2048 characters are opened.");
  if (mRecording) {
    // One address per line, appended to what is already there.
    AtomicFile::append(logFile(), url + "\n");
    return;
  }
  // SDL starts the desktop's opener (xdg-open) with the address as its one argument.
  if (SDL_OpenURL(url.c_str()) != 0) throw IOError(std::string("The address could not be opened: ") + SDL_GetError());
}

}  // namespace platform::services::desktop
