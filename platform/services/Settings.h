#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform::services {

// What the original compiled in, and the switches of the desktop stand-ins, read from "settings.json"
// in the data folder. A missing file, key or value of the wrong type keeps the default. None of these
// values is ever written to the debug output: some are keys.
struct Settings {
  // Ids and addresses of the outside services.
  std::string adPublisherId = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
  std::string analyticsKey = "DRIFTONDESKTOP000000";
  std::string rateUrl = "https://drifton.example/rate";
  std::string socialPageId = "drifton";
  std::string socialPageUrl = "https://drifton.example/social/";
  // The cross-promotion's campaign lists; empty: no feed (the banner shows instead). Plain http is
  // refused unless campaignAllowHttp is set.
  std::string campaignEndpointPhone;
  std::string campaignEndpointTablet;
  bool campaignAllowHttp = false;

  // Overrides of what the platform reports ("" and 0: detect).
  std::string language;
  int screenResolutionX = 0;
  int screenResolutionY = 0;

  // Switches of the stand-ins: each makes its service's calls fail.
  bool failStore = false;
  bool failAds = false;
  bool failAnalytics = false;
  bool failGamesService = false;
  bool failSharing = false;
  bool failAppQuery = false;
  bool failLinks = false;

  // Ads: how long a rewarded video takes to arrive (or fails to), how long it plays, and how long an
  // interstitial stays up when nobody can close it (headless).
  double rewardedFetchLatencyMs = 1500;
  bool rewardedFetchFails = false;
  double rewardedDurationMs = 4000;
  double interstitialHeadlessMs = 2000;
  // Games service.
  bool signInFails = false;
  double signInLatencyMs = 500;
  // Sharing on this device.
  bool sharingEnabled = true;
  // Installed-app query: the URL schemes that answer.
  std::vector<std::string> installedApps;
  // Links: "open" starts the desktop's opener, "record" only appends the address to links.log.
  std::string linkMode = "open";

  // Reads `file`; a missing file gives the defaults. A file that does not parse, or a value of the
  // wrong type, is reported on the debug output by its key name only, and the default stays.
  static Settings load(const std::filesystem::path& file);
};

}  // namespace platform::services
