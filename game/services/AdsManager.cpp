/*
 * Owns a lazily made singleton that stands between the game and the ad service. initAdService
 * starts the service, hooks pause and resume handlers on the rewarded and interstitial event units
 * plus handlers for rewarded events only, all guarded by the alive token, and fetches a first
 * rewarded video. onEndLevel counts finished runs toward interstitials and free gold.
 * showMotivatedVideo queues a RewardedShow, and the service's show, completion, incompletion and
 * failure events walk that queue through onRewardedVideoShown and endShow, so each queued show
 * pays gold and runs its callback at most once.
 */
#include "game/services/AdsManager.h"

#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuSoundManager.h"
#include "game/framework/ZuStateManager.h"
#include "platform/Log.h"
#include "platform/events/NativeEvent.h"
#include "platform/services/Services.h"

namespace game {

namespace {
std::unique_ptr<AdsManager>& instance() {
  static std::unique_ptr<AdsManager> value;
  return value;
}
// Kept outside the instance, so it survives reset.
std::function<void()>& promotionStarter() {
  static std::function<void()> value;
  return value;
}
platform::services::Ads& service() { return platform::services::Services::instance().ads(); }
}  // namespace

AdsManager& AdsManager::getInstance() {
  if (!instance()) instance() = std::make_unique<AdsManager>();
  return *instance();
}

void AdsManager::reset() { instance() = std::make_unique<AdsManager>(); }

// An empty starter makes showPromoAds fall back to the banner.
void AdsManager::setPromotionStarter(std::function<void()> starter) { promotionStarter() = std::move(starter); }

// Listeners keep only a weak token to this flag, so once the instance is destroyed they no longer
// call into it.
AdsManager::~AdsManager() { *alive = false; }

void AdsManager::init() { initAdService(); }

void AdsManager::initAdService() {
  try {
    auto& ads = service();
    ads.start(Constants::ADS_PUBLISHER_ID, 0);
    std::weak_ptr<bool> token = alive;
    // Each listener holds the weak token and a member-function pointer, and calls the handler on
    // this only while the token is live and true.
    auto listen = [this, token](platform::events::NativeEventDispatcher& unit, const char* type,
                                void (AdsManager::*handler)()) {
      unit.addEventListener(type, platform::events::NativeListener([this, token, handler](platform::events::NativeEvent&) {
                              if (auto a = token.lock(); a && *a) (this->*handler)();
                            }));
    };
    // Both kinds of full-screen ad pause the game and sound on show and resume sound on hide,
    // failure, error or failed fetch.
    for (auto* unit : {&ads.rewardedVideoEvents(), &ads.interstitialEvents()}) {
      listen(*unit, platform::services::Ads::SHOW, &AdsManager::onShowAds);
      listen(*unit, platform::services::Ads::HIDE, &AdsManager::onHideAds);
      listen(*unit, platform::services::Ads::FAILED, &AdsManager::onFailAds);
      listen(*unit, platform::services::Ads::ERROR, &AdsManager::onErrorAds);
      listen(*unit, platform::services::Ads::FETCH_FAILED, &AdsManager::onFetchFailed);
    }
    listen(ads.rewardedVideoEvents(), platform::services::Ads::SHOW, &AdsManager::onRewardedVideoShown);
    listen(ads.rewardedVideoEvents(), platform::services::Ads::INCENTIVE_COMPLETED, &AdsManager::onRewardedAdsSuccess);
    listen(ads.rewardedVideoEvents(), platform::services::Ads::INCENTIVE_INCOMPLETE, &AdsManager::onRewardedAdsFailed);
    // A video that could not be shown owes nothing.
    for (const char* end : {platform::services::Ads::FAILED, platform::services::Ads::ERROR})
      listen(ads.rewardedVideoEvents(), end, &AdsManager::onRewardedVideoNotShown);
    ads.fetchRewardedVideo();
    // Set only when every step above succeeded; without it interstitials and rewarded videos are
    // never shown and free gold is never offered.
    adsInit = true;
  } catch (const std::exception& e) {
    Utils::log("ads exception during init");
    platform::trace(std::string("[Drifton] ads: ") + e.what());
  }
}

void AdsManager::showBanner() {
  try {
    service().showBanner(platform::services::Ads::BOTTOM);
  } catch (const std::exception&) {
  }
}

void AdsManager::destroyBanner() {
  try {
    service().destroyBanner();
  } catch (const std::exception&) {
  }
}

void AdsManager::hideBanner() {
  try {
    service().hideBanner();
  } catch (const std::exception&) {
  }
}

void AdsManager::onEndLevel() {
  // Starts at 0 and may go negative; canGiveFreeCoins needs it at or below 0, so after a reward
  // sets it to 5, five more finished runs bring the offer back.
  gamesBeforeFreeCoins -= 1;
  counter += 1;
  // From counter 5, the sixth finished run reaches 6, shows an interstitial and resets to 0. Any
  // ad's show also resets the counter, which restarts the count.
  if (counter >= GAMES_PER_INTERSTITIAL) {
    counter = 0;
    showInterstitials();
  }
}

void AdsManager::showInterstitials() {
  try {
    Utils::LogAnalytics("show interstitials");
    // The analytics event is logged even when the service never started.
    if (adsInit) service().showInterstitial();
  } catch (const std::exception&) {
  }
}

bool AdsManager::canGiveFreeCoins() {
  try {
    return adsInit && gamesBeforeFreeCoins <= 0 && service().isRewardedVideoAvailable();
  } catch (const std::exception&) {
    return false;
  }
}

void AdsManager::showMotivatedVideo(std::function<void()> func) {
  try {
    if (!adsInit) return;
    auto& ads = service();
    if (ads.isRewardedVideoAvailable()) {
      Utils::LogAnalytics("show rewarded video");
      // A rewarded video restarts the interstitial count, so the next interstitial waits a full
      // six runs.
      counter = 0;
      ads.showRewardedVideo();
      // Its events arrive on a later pass; a show that failed leaves nothing to pay for.
      rewardedShows.push_back({std::move(func)});
    } else {
      Utils::log("rewarded unavailable");
      // Nothing is queued here: func is dropped and never runs, and a fetch readies a video for a
      // later try.
      ads.fetchRewardedVideo();
    }
  } catch (const std::exception&) {
  }
}

void AdsManager::onGiveFreeCoins() {
  GameData::getInstance().addGold(Constants::VIDEO_REWARD);
  // Paid gold is saved at once: an exit that skips the usual save must not take it back.
  GameData::getInstance().save();
  // The reward restarts the wait before the next free-gold offer.
  gamesBeforeFreeCoins = GAMES_BETWEEN_FREE_COINS;
}

void AdsManager::fetchNextVideo() { service().fetchRewardedVideo(); }

void AdsManager::onMouseDown() { ZuSoundManager::getInstance().onResume(); }

void AdsManager::showPromoAds() {
  if (promotionStarter())
    promotionStarter()();
  else
    showBanner();
}

void AdsManager::onShowAds() {
  Utils::log("show");
  counter = 0;
  // If the state manager instance is null, only the sound is paused.
  if (auto manager = ZuStateManager::getInstance()) manager->onPause();
  ZuSoundManager::getInstance().onPause();
}

void AdsManager::onHideAds() {
  Utils::log("hide");
  ZuSoundManager::getInstance().onResume();
}

void AdsManager::onFailAds() {
  Utils::log("fail");
  ZuSoundManager::getInstance().onResume();
}

void AdsManager::onErrorAds() {
  Utils::log("error");
  ZuSoundManager::getInstance().onResume();
}

void AdsManager::onFetchFailed() {
  Utils::log("fetch failed");
  ZuSoundManager::getInstance().onResume();
}

void AdsManager::onRewardedVideoShown() {
  // A newer video took the screen: the one there before ended without a word.
  if (rewardedShows.size() > 1 && rewardedShows.front().onScreen) rewardedShows.pop_front();
  if (!rewardedShows.empty()) rewardedShows.front().onScreen = true;
}

std::optional<std::function<void()>> AdsManager::endShow(bool failedToShow) {
  if (rewardedShows.empty()) return std::nullopt;
  auto show = rewardedShows.begin();
  // Only a video that broke on screen fails with none waiting behind it.
  if (failedToShow && show->onScreen && rewardedShows.size() > 1) ++show;
  auto callback = std::move(show->callback);
  rewardedShows.erase(show);
  return callback;
}

void AdsManager::onRewardedAdsSuccess() {
  Utils::log("rewarded succes");
  // Paid once per shown video: a repeated completion, or one with no video shown, pays nothing.
  const auto paid = endShow(false);
  try {
    // Gold is added and saved before the fetch and the callback, so if either throws the payment
    // stands; an empty callback still pays.
    if (paid) onGiveFreeCoins();
    fetchNextVideo();
    if (paid && *paid) (*paid)();
  } catch (const std::exception& e) {
    platform::trace(std::string("[Drifton] rewarded video: ") + e.what());
  }
}

// A failure ends its show without gold and without fetching another video.
void AdsManager::onRewardedVideoNotShown() { endShow(true); }

void AdsManager::onRewardedAdsFailed() {
  Utils::log("rewarded failed");
  // An incomplete video ends its show unpaid, and the next video is still fetched.
  endShow(false);
  try {
    fetchNextVideo();
  } catch (const std::exception& e) {
    platform::trace(std::string("[Drifton] rewarded video: ") + e.what());
  }
}

}  // namespace game
