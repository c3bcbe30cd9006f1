#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/Variant.h"
#include "platform/services/GamesService.h"
#include "platform/services/Settings.h"

namespace platform::services::desktop {

class ServiceOverlay;

// Leaderboards and achievements kept in "games.json" of the data folder: the best score per board
// and the highest percent per achievement. The sign-in answers after a set time (and can be set to
// fail); the show calls open a list over the window; a completed achievement shows a short toast.
class DesktopGamesService : public GamesService, public std::enable_shared_from_this<DesktopGamesService> {
 public:
  static constexpr double TOAST_MS = 2500;

  DesktopGamesService(std::shared_ptr<ServiceOverlay> overlay, std::filesystem::path dataFolder, Settings settings);

  bool isSupported() override;
  bool isAvailable() override;
  bool canShowAchievementBanners() override;
  void setShowAchievementBanners(bool show) override;
  void authenticateLocalPlayer() override;
  bool isSignedIn() override;
  void reportScore(const std::string& leaderboard, int score, int context = 0) override;
  void reportAchievement(const std::string& id, double percent) override;
  void showLeaderboard(const std::string& leaderboard, const std::string& timeScope) override;
  void showAchievements() override;
  void signInOtherService() override;

  std::filesystem::path file() const { return mDataFolder / "games.json"; }

 private:
  void check() const;
  void requireSignedIn() const;
  // The stored boards and achievements: empty when the file is missing, or damaged (it is then kept
  // aside). Throws IOError when it cannot be read.
  VariantMap read() const;
  void showList(const std::string& title, const std::vector<std::string>& lines);

  std::shared_ptr<ServiceOverlay> mOverlay;
  std::filesystem::path mDataFolder;
  Settings mSettings;
  bool mBanners = false;
  bool mSigningIn = false;
  bool mSignedIn = false;
};

}  // namespace platform::services::desktop
