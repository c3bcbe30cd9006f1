#pragma once
#include <filesystem>

#include "platform/services/LinkOpener.h"
#include "platform/services/Settings.h"

namespace platform::services::desktop {

// Opens addresses with the desktop's opener, started with an argument vector (never a shell); in the
// recording mode of the settings (and always when headless) it only appends the address to
// "links.log" in the data folder.
class DesktopLinkOpener : public LinkOpener {
 public:
  DesktopLinkOpener(std::filesystem::path dataFolder, Settings settings, bool headless);
  void navigateToURL(const std::string& url) override;
  std::filesystem::path logFile() const { return mDataFolder / "links.log"; }
  bool recording() const { return mRecording; }

 private:
  std::filesystem::path mDataFolder;
  Settings mSettings;
  bool mRecording;
};

}  // namespace platform::services::desktop
