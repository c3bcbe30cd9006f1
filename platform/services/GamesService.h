#pragma once
#include <string>

#include "platform/events/NativeEventDispatcher.h"

namespace platform::services {

// Leaderboards and achievements of the local player. The sign-in answers with the event
// AUTH_SUCCEEDED or AUTH_FAILED on this dispatcher on a later pass of the main loop. A failing
// service throws platform::Error from its calls.
class GamesService : public events::NativeEventDispatcher {
 public:
  static constexpr const char* AUTH_SUCCEEDED = "AUTH_SUCCEEDED";
  static constexpr const char* AUTH_FAILED = "AUTH_FAILED";
  static constexpr const char* ALL_TIME = "ALL_TIME";

  virtual bool isSupported() = 0;
  virtual bool isAvailable() = 0;
  virtual bool canShowAchievementBanners() = 0;
  virtual void setShowAchievementBanners(bool show) = 0;
  virtual void authenticateLocalPlayer() = 0;
  virtual bool isSignedIn() = 0;
  virtual void reportScore(const std::string& leaderboard, int score, int context = 0) = 0;
  virtual void reportAchievement(const std::string& id, double percent) = 0;
  virtual void showLeaderboard(const std::string& leaderboard, const std::string& timeScope) = 0;
  virtual void showAchievements() = 0;
  // The other store's games service: absent on the desktop, so this throws.
  virtual void signInOtherService() = 0;
};

}  // namespace platform::services
