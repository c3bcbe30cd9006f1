#pragma once
#include <functional>
#include <memory>

namespace game {

// The game's only contact with the ad service: a banner at the bottom, an interstitial after every
// sixth finished run, a rewarded video worth 20 gold, and the music paused while a full-screen ad is
// up. Every call into the service is guarded; a failing service never reaches the game.
class AdsManager {
 public:
  static constexpr int GAMES_BETWEEN_FREE_COINS = 5;
  static constexpr int GAMES_PER_INTERSTITIAL = 6;

  static AdsManager& getInstance();
  // A fresh instance (not started, counts at 0), for tests.
  static void reset();
  // What the loaded game does to start the cross-promotion; until the feed exists, the banner shows.
  static void setPromotionStarter(std::function<void()> starter);

  AdsManager() = default;
  ~AdsManager();

  void init();
  void showBanner();
  void destroyBanner();
  void hideBanner();
  void onEndLevel();
  void showInterstitials();
  bool canGiveFreeCoins();
  // `func` runs once, after the reward was paid and saved, when the video was watched to its end.
  void showMotivatedVideo(std::function<void()> func);
  // Drops the callback of a video still running (its screen is going); the reward is still paid.
  void forgetMotivatedVideo() { motivatedVideoCallBack = nullptr; }
  void onMouseDown();
  void showPromoAds();

  bool isStarted() const { return adsInit; }
  // Shown rewarded videos whose completion would still be paid.
  int owedRewards() const { return rewardsOwed; }
  int getCounter() const { return counter; }

 private:
  void initAdService();
  void onGiveFreeCoins();
  void onShowAds();
  void onHideAds();
  void onFailAds();
  void onErrorAds();
  void onFetchFailed();
  void onRewardedAdsSuccess();
  void onRewardedAdsFailed();
  void onRewardedVideoNotShown();
  void fetchNextVideo();

  int gamesBeforeFreeCoins = 0;
  int counter = 0;
  bool adsInit = false;
  // One for each rewarded video shown and not yet ended by its completion, its incompletion or its
  // failure to show: a completion pays only against one. A "hide" may come before or after the
  // completion and changes nothing.
  int rewardsOwed = 0;
  std::function<void()> motivatedVideoCallBack;
  // The service outlives a reset instance in tests: its listeners check this before they call in.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace game
