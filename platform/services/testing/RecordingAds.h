#pragma once
#include "platform/events/NativeEvent.h"
#include "platform/services/Ads.h"
#include "platform/services/testing/CallRecorder.h"

namespace platform::services::testing {

// Ads that record their calls; the test plays the service by firing its events.
class RecordingAds : public Ads, public CallRecorder {
 public:
  bool rewardedAvailable = true;
  bool fullScreen = false;

  void start(const std::string& publisherId, int flags) override { record("start " + publisherId + " " + std::to_string(flags)); }
  void showBanner(const std::string& position) override { record("showBanner " + position); }
  void hideBanner() override { record("hideBanner"); }
  void destroyBanner() override { record("destroyBanner"); }
  void showInterstitial() override { record("showInterstitial"); }
  void fetchRewardedVideo() override { record("fetchRewardedVideo"); }
  bool isRewardedVideoAvailable() override {
    record("isRewardedVideoAvailable");
    return rewardedAvailable;
  }
  void showRewardedVideo() override { record("showRewardedVideo"); }
  bool fullScreenAdShowing() const override { return fullScreen; }

  // Sends a status event as the service would on a later pass.
  void fireInterstitial(const std::string& type) {
    events::NativeEvent e(type);
    interstitialEvents().dispatchEvent(e);
  }
  void fireRewardedVideo(const std::string& type) {
    events::NativeEvent e(type);
    rewardedVideoEvents().dispatchEvent(e);
  }
};

}  // namespace platform::services::testing
