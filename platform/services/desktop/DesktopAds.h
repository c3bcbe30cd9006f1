#pragma once
#include <cstdint>
#include <memory>

#include "platform/services/Ads.h"
#include "platform/services/Settings.h"

namespace platform::services::desktop {

class ServiceOverlay;

// Ads a person can see: a banner bar over the bottom of the window, an interstitial covering the
// window from the next pass until a tap or Escape after one second (headless: until a set time has
// passed), and a rewarded video that arrives after a set latency (or fails to), plays a progress bar
// for a set time and ends "incentive_completed", or "incentive_incomplete" when closed early, then
// "hide". Every event is sent on a later pass of the main loop.
class DesktopAds : public Ads, public std::enable_shared_from_this<DesktopAds> {
 public:
  static constexpr double MIN_SHOW_MS = 1000;

  DesktopAds(std::shared_ptr<ServiceOverlay> overlay, Settings settings, bool headless);
  ~DesktopAds() override;

  void start(const std::string& publisherId, int flags) override;
  void showBanner(const std::string& position) override;
  void hideBanner() override;
  void destroyBanner() override;
  void showInterstitial() override;
  void fetchRewardedVideo() override;
  bool isRewardedVideoAvailable() override;
  void showRewardedVideo() override;
  bool fullScreenAdShowing() const override { return mShowing != Showing::None; }

 private:
  enum class Showing { None, Interstitial, RewardedVideo };
  void check() const;
  void later(events::NativeEventDispatcher& unit, const char* type, double delayMs = 0);
  void present(Showing kind);
  void dismiss(bool byUser);
  void tick();

  std::shared_ptr<ServiceOverlay> mOverlay;
  Settings mSettings;
  bool mHeadless;
  bool mStarted = false;
  bool mFetching = false;
  bool mAvailable = false;
  Showing mShowing = Showing::None;
  double mShownAtMs = 0;
  std::uint32_t mTicker = 0;
};

}  // namespace platform::services::desktop
