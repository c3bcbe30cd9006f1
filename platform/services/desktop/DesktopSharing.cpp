/*
 * Writes each share as numbered files in a "shares" folder of the data folder and reports it with
 * a toast. Opening a social page appends the page id to the address in the settings and passes it
 * to the registry's link opener. Each call runs check() first so the failure switch throws; share
 * also needs sharingEnabled and an earlier start().
 */
#include "platform/services/desktop/DesktopSharing.h"

#include "platform/Errors.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PNGWriter.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Services.h"
#include "platform/services/desktop/ServiceOverlay.h"

namespace platform::services::desktop {

namespace {
constexpr double kToastMs = 2500;

// Page ids are 1 to 64 ASCII letters, digits, '.', '_' or '-', so an id cannot add a path, query
// or fragment to the address it is appended to.
bool plainPageId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
      return false;
  return true;
}
}  // namespace

DesktopSharing::DesktopSharing(std::shared_ptr<ServiceOverlay> overlay, std::filesystem::path dataFolder,
                               Settings settings)
    : mOverlay(std::move(overlay)), mDataFolder(std::move(dataFolder)), mSettings(std::move(settings)) {}

void DesktopSharing::check() const {
  if (mSettings.failSharing) throw Error("The sharing service is switched off.");
}

bool DesktopSharing::isSupported() {
  check();
  return mSettings.sharingEnabled;
}

void DesktopSharing::start() {
  check();
  if (!mSettings.sharingEnabled) throw IllegalOperationError("Sharing is switched off.");
  mStarted = true;
}

bool DesktopSharing::isGenericShareAvailable() {
  check();
  // False until start() has run, even when sharing is enabled.
  return mSettings.sharingEnabled && mStarted;
}

void DesktopSharing::share(const std::string& subject, const std::string& text, bool isHtml,
                           const std::shared_ptr<display::BitmapData>& image, double anchorX, double anchorY) {
  check();
  if (!isGenericShareAvailable()) throw IllegalOperationError("Sharing is not available.");
  AtomicFile::makeFolders(folder());
  int n = 1;
  std::error_code ec;
  while (std::filesystem::exists(folder() / ("share-" + std::to_string(n) + ".txt"), ec)) ++n;
  const std::string base = "share-" + std::to_string(n);
  // The picture is written first; if its write throws, no .txt exists for this number and the next
  // share reuses it.
  if (image) {
    const auto bytes = display::PNGWriter::encode(*image);
    AtomicFile::write(folder() / (base + ".png"), std::string(bytes.begin(), bytes.end()));
  }
  AtomicFile::write(folder() / (base + ".txt"), subject + "\n\n" + text + "\n");
  // The toast names the picture when there is one, otherwise the text file.
  if (mOverlay) mOverlay->showToast("Shared: shares/" + base + (image ? ".png" : ".txt"), kToastMs);
}

void DesktopSharing::presentSocialPage(const std::string& pageId) {
  check();
  if (!plainPageId(pageId)) throw ArgumentError("Invalid page id.");
  Services::instance().linkOpener().navigateToURL(mSettings.socialPageUrl + pageId);
}

}  // namespace platform::services::desktop
