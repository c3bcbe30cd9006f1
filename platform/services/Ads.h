#pragma once
#include <string>

#include "platform/events/NativeEventDispatcher.h"

namespace platform::services {

// The ad mediation service: a banner, an interstitial and a rewarded ("incentivized") video. The
// interstitial and the video report their state as events of the types below on their dispatchers;
// events arrive on a later pass of the main loop, never inside the call that caused them. A failing
// service throws platform::Error from its calls.
class Ads {
 public:
  static constexpr const char* SHOW = "show";
  static constexpr const char* HIDE = "hide";
  static constexpr const char* FAILED = "failed";
  static constexpr const char* ERROR = "error";
  static constexpr const char* FETCH_FAILED = "fetch_failed";
  static constexpr const char* INCENTIVE_COMPLETED = "incentive_completed";
  static constexpr const char* INCENTIVE_INCOMPLETE = "incentive_incomplete";
  static constexpr const char* BOTTOM = "bottom";

  virtual ~Ads() = default;

  virtual void start(const std::string& publisherId, int flags) = 0;
  virtual void showBanner(const std::string& position) = 0;
  virtual void hideBanner() = 0;
  virtual void destroyBanner() = 0;
  virtual void showInterstitial() = 0;
  virtual void fetchRewardedVideo() = 0;
  virtual bool isRewardedVideoAvailable() = 0;
  virtual void showRewardedVideo() = 0;
  // True while an interstitial or a video covers the window (it takes the input then).
  virtual bool fullScreenAdShowing() const = 0;

  events::NativeEventDispatcher& interstitialEvents() { return mInterstitial; }
  events::NativeEventDispatcher& rewardedVideoEvents() { return mRewardedVideo; }

 private:
  events::NativeEventDispatcher mInterstitial;
  events::NativeEventDispatcher mRewardedVideo;
};

}  // namespace platform::services
