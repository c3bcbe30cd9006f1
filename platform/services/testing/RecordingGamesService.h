/*
 * A games service for tests: most calls add one line to the call log and change nothing else. The
 * test sets supported, available and signedIn directly. answerSignIn plays the service's later
 * sign-in answer by setting signedIn and dispatching the matching event.
 */
#pragma once
#include "platform/events/NativeEvent.h"
#include "platform/services/GamesService.h"
#include "platform/services/testing/CallRecorder.h"

namespace platform::services::testing {

// A games service that records its calls; `answerSignIn` plays the service's later answer.
class RecordingGamesService : public GamesService, public CallRecorder {
 public:
  bool supported = true;
  bool available = true;
  bool signedIn = false;

  bool isSupported() override {
    record("isSupported");
    return supported;
  }
  bool isAvailable() override {
    record("isAvailable");
    return available;
  }
  // This and isSignedIn are not recorded, so they never appear in calls and never throw when
  // failing is set.
  bool canShowAchievementBanners() override { return true; }
  void setShowAchievementBanners(bool show) override { record(std::string("setShowAchievementBanners ") + (show ? "true" : "false")); }
  // Only recorded; signedIn does not change until answerSignIn.
  void authenticateLocalPlayer() override { record("authenticateLocalPlayer"); }
  bool isSignedIn() override { return signedIn; }
  void reportScore(const std::string& leaderboard, int score, int context = 0) override {
    record("reportScore " + leaderboard + " " + std::to_string(score) + " " + std::to_string(context));
  }
  void reportAchievement(const std::string& id, double percent) override {
    // The percent is truncated in the log line, so 99.9 is logged as 99.
    record("reportAchievement " + id + " " + std::to_string(int(percent)));
  }
  void showLeaderboard(const std::string& leaderboard, const std::string& timeScope) override {
    record("showLeaderboard " + leaderboard + " " + timeScope);
  }
  void showAchievements() override { record("showAchievements"); }
  void signInOtherService() override { record("signInOtherService"); }

  void answerSignIn(bool success) {
    // Set before dispatching so listeners that call isSignedIn see the new state.
    signedIn = success;
    events::NativeEvent e(success ? AUTH_SUCCEEDED : AUTH_FAILED);
    dispatchEvent(e);
  }
};

}  // namespace platform::services::testing
