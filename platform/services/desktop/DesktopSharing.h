#pragma once
#include <filesystem>
#include <memory>

#include "platform/services/Settings.h"
#include "platform/services/Sharing.h"

namespace platform::services::desktop {

class ServiceOverlay;

// Sharing into the data folder: each share writes "shares/share-N.png" (the picture) and
// "shares/share-N.txt" (subject and text) and says so in a toast. The social-network page opens
// through the link opener. On unless the settings switch it off.
class DesktopSharing : public Sharing {
 public:
  DesktopSharing(std::shared_ptr<ServiceOverlay> overlay, std::filesystem::path dataFolder, Settings settings);

  bool isSupported() override;
  void start() override;
  bool isGenericShareAvailable() override;
  void share(const std::string& subject, const std::string& text, bool isHtml,
             const std::shared_ptr<display::BitmapData>& image, double anchorX, double anchorY) override;
  void presentSocialPage(const std::string& pageId) override;

  std::filesystem::path folder() const { return mDataFolder / "shares"; }

 private:
  void check() const;

  std::shared_ptr<ServiceOverlay> mOverlay;
  std::filesystem::path mDataFolder;
  Settings mSettings;
  bool mStarted = false;
};

}  // namespace platform::services::desktop
