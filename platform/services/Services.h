#pragma once
#include <filesystem>
#include <memory>

#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppQuery.h"
#include "platform/services/GamesService.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Settings.h"
#include "platform/services/Sharing.h"

namespace platform::services {

// The outside services the game reaches: the program installs the desktop stand-ins, tests install
// recording fakes. A service that is not installed throws IllegalOperationError when asked for, so a
// guarded call of the game simply fails.
class Services {
 public:
  static Services& instance();

  // Where the stores and the services' files live; empty until set.
  const std::filesystem::path& dataFolder() const { return mDataFolder; }
  void setDataFolder(std::filesystem::path folder) { mDataFolder = std::move(folder); }
  const Settings& settings() const { return mSettings; }
  void setSettings(Settings settings) { mSettings = std::move(settings); }

  Ads& ads() const;
  Analytics& analytics() const;
  GamesService& gamesService() const;
  Sharing& sharing() const;
  AppQuery& appQuery() const;
  LinkOpener& linkOpener() const;

  void setAds(std::shared_ptr<Ads> s) { mAds = std::move(s); }
  void setAnalytics(std::shared_ptr<Analytics> s) { mAnalytics = std::move(s); }
  void setGamesService(std::shared_ptr<GamesService> s) { mGamesService = std::move(s); }
  void setSharing(std::shared_ptr<Sharing> s) { mSharing = std::move(s); }
  void setAppQuery(std::shared_ptr<AppQuery> s) { mAppQuery = std::move(s); }
  void setLinkOpener(std::shared_ptr<LinkOpener> s) { mLinkOpener = std::move(s); }

  // Removes every service, the data folder and the settings (a test's fresh start).
  void reset();

 private:
  std::filesystem::path mDataFolder;
  Settings mSettings;
  std::shared_ptr<Ads> mAds;
  std::shared_ptr<Analytics> mAnalytics;
  std::shared_ptr<GamesService> mGamesService;
  std::shared_ptr<Sharing> mSharing;
  std::shared_ptr<AppQuery> mAppQuery;
  std::shared_ptr<LinkOpener> mLinkOpener;
};

}  // namespace platform::services
