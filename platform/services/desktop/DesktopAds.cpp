#include "platform/services/desktop/DesktopAds.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/MainLoop.h"
#include "platform/events/NativeEvent.h"
#include "platform/services/desktop/ServiceOverlay.h"

namespace platform::services::desktop {

namespace {
// How often the video's progress bar moves.
constexpr double kTickMs = 100;
}  // namespace

DesktopAds::DesktopAds(std::shared_ptr<ServiceOverlay> overlay, Settings settings, bool headless)
    : mOverlay(std::move(overlay)), mSettings(std::move(settings)), mHeadless(headless) {}

DesktopAds::~DesktopAds() {
  if (mTicker) clearTimeout(mTicker);
}

void DesktopAds::check() const {
  if (mSettings.failAds) throw Error("The ad service is switched off.");
}

void DesktopAds::later(events::NativeEventDispatcher& unit, const char* type, double delayMs) {
  std::weak_ptr<DesktopAds> self = weak_from_this();
  events::NativeEventDispatcher* target = &unit;
  // With the default delay of 0 the event goes out on a later pass, so listeners never run inside
  // the call that caused them.
  setTimeout(
      [self, target, type] {
        if (self.expired()) return;
        events::NativeEvent event(type);
        target->dispatchEvent(event);
      },
      delayMs);
}

void DesktopAds::start(const std::string& publisherId, int flags) {
  check();
  if (publisherId.empty()) throw ArgumentError("An ad publisher id is needed.");
  mStarted = true;
}

void DesktopAds::showBanner(const std::string& position) {
  check();
  mOverlay->setBanner(true);
}

void DesktopAds::hideBanner() {
  check();
  mOverlay->setBanner(false);
}

void DesktopAds::destroyBanner() {
  check();
  mOverlay->setBanner(false);
}

void DesktopAds::showInterstitial() {
  check();
  // A refused request still answers, with FAILED on a later pass, when the service is not started,
  // another full-screen ad is up, or the overlay already shows a panel.
  if (!mStarted || mShowing != Showing::None || mOverlay->panelShown()) {
    later(interstitialEvents(), FAILED);
    return;
  }
  std::weak_ptr<DesktopAds> self = weak_from_this();
  // Set before the timer, so a second request in the same pass is refused.
  mShowing = Showing::Interstitial;
  setTimeout([self] {
    if (auto ads = self.lock()) ads->present(Showing::Interstitial);
  });
}

void DesktopAds::fetchRewardedVideo() {
  check();
  if (!mStarted) throw IllegalOperationError("The ad service was not started.");
  // A fetch in flight or a video already waiting makes a repeat call do nothing.
  if (mFetching || mAvailable) return;
  mFetching = true;
  std::weak_ptr<DesktopAds> self = weak_from_this();
  setTimeout(
      [self] {
        auto ads = self.lock();
        if (!ads) return;
        ads->mFetching = false;
        // A failing fetch sends FETCH_FAILED from the timer itself; a successful one sends no
        // event and only sets mAvailable.
        if (ads->mSettings.rewardedFetchFails) {
          events::NativeEvent event(FETCH_FAILED);
          ads->rewardedVideoEvents().dispatchEvent(event);
        } else {
          ads->mAvailable = true;
        }
      },
      mSettings.rewardedFetchLatencyMs);
}

bool DesktopAds::isRewardedVideoAvailable() {
  check();
  return mAvailable;
}

void DesktopAds::showRewardedVideo() {
  check();
  if (!mAvailable || mShowing != Showing::None || mOverlay->panelShown()) {
    later(rewardedVideoEvents(), FAILED);
    return;
  }
  mAvailable = false;
  mShowing = Showing::RewardedVideo;
  std::weak_ptr<DesktopAds> self = weak_from_this();
  setTimeout([self] {
    if (auto ads = self.lock()) ads->present(Showing::RewardedVideo);
  });
}

void DesktopAds::present(Showing kind) {
  // A panel may have appeared between the request and this pass; the ad then fails instead of
  // covering it.
  if (mOverlay->panelShown()) {
    mShowing = Showing::None;
    later(kind == Showing::Interstitial ? interstitialEvents() : rewardedVideoEvents(), FAILED);
    return;
  }
  mShownAtMs = Clock::now();
  std::weak_ptr<DesktopAds> self = weak_from_this();
  auto onDismiss = [self] {
    auto ads = self.lock();
    // A tap or Escape earlier than MIN_SHOW_MS is ignored: at 600 ms nothing happens, at 1000 ms
    // the ad closes as by the user.
    if (ads && Clock::now() - ads->mShownAtMs >= MIN_SHOW_MS) ads->dismiss(true);
  };
  if (kind == Showing::Interstitial) {
    mOverlay->showPanel("Interstitial ad", {"A full-screen ad of the desktop stand-in.", "Tap or press Esc to close."},
                        onDismiss);
  } else {
    mOverlay->showPanel("Rewarded video", {"Watch to the end for the reward.", "Tap or press Esc to close early."},
                        onDismiss);
    mOverlay->setProgress(0);
  }
  events::NativeEvent event(SHOW);
  (kind == Showing::Interstitial ? interstitialEvents() : rewardedVideoEvents()).dispatchEvent(event);
  // Only a rewarded video, or an interstitial when headless, needs the ticker; a windowed
  // interstitial waits for the user.
  if (kind == Showing::RewardedVideo || mHeadless) tick();
}

// Moves the video's progress, and ends what nobody can close by hand when headless.
void DesktopAds::tick() {
  mTicker = 0;
  if (mShowing == Showing::None) return;
  const double elapsed = Clock::now() - mShownAtMs;
  if (mShowing == Showing::RewardedVideo) {
    // At least 1 ms keeps the division defined; with 4000 ms, 2000 ms elapsed sets the bar to 0.5.
    const double duration = std::max(1.0, mSettings.rewardedDurationMs);
    mOverlay->setProgress(elapsed / duration);
    if (elapsed >= duration) return dismiss(false);
  } else if (mHeadless && elapsed >= mSettings.interstitialHeadlessMs) {
    return dismiss(false);
  }
  std::weak_ptr<DesktopAds> self = weak_from_this();
  mTicker = setTimeout(
      [self] {
        if (auto ads = self.lock()) ads->tick();
      },
      kTickMs);
}

void DesktopAds::dismiss(bool byUser) {
  const Showing kind = mShowing;
  if (kind == Showing::None) return;
  mShowing = Showing::None;
  if (mTicker) clearTimeout(mTicker);
  mTicker = 0;
  mOverlay->hidePanel();
  if (kind == Showing::RewardedVideo) {
    // Closing by hand gives INCENTIVE_INCOMPLETE, reaching the end INCENTIVE_COMPLETED; HIDE is
    // queued after it in both cases.
    later(rewardedVideoEvents(), byUser ? INCENTIVE_INCOMPLETE : INCENTIVE_COMPLETED);
    later(rewardedVideoEvents(), HIDE);
  } else {
    later(interstitialEvents(), HIDE);
  }
}

}  // namespace platform::services::desktop
