#pragma once
#include <string>

#include "engine/content/AssetManager.h"

namespace game {

// The game's asset manager: quiet about its routine work unless verbose, but a file that cannot be
// loaded or used (missing, truncated, not a picture or sound, a broken description) is always named
// on the debug output.
class ZuAssetManager : public engine::utils::AssetManager {
 public:
  explicit ZuAssetManager(double scaleFactor = 1, bool useMipmaps = false);

  // Failures seen since construction, one line each.
  int failureCount() const { return mFailures; }

 protected:
  void log(const std::string& message) const override;

 private:
  static bool isFailure(const std::string& message);
  void report(const std::string& message) const;

  mutable int mFailures = 0;
  mutable std::string mLastIoError;
  mutable std::string mLastParseError;
};

}  // namespace game
