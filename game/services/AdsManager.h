#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>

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
  // `func` runs once, after the reward was paid and saved, when this video was watched to its end; a
  // screen passes a bound callback, so a reward that comes after the screen was popped reaches no screen.
  void showMotivatedVideo(std::function<void()> func);
  void onMouseDown();
  void showPromoAds();

  bool isStarted() const { return adsInit; }
  // Shown rewarded videos whose completion would still be paid.
  int owedRewards() const { return int(rewardedShows.size()); }
  int getCounter() const { return counter; }

 private:
  void initAdService();
  void onGiveFreeCoins();
  void onShowAds();
  void onHideAds();
  void onFailAds();
  void onErrorAds();
  void onFetchFailed();
  void onRewardedVideoShown();
  void onRewardedAdsSuccess();
  void onRewardedAdsFailed();
  void onRewardedVideoNotShown();
  void fetchNextVideo();

  // A rewarded video asked for and not yet ended, and the screen's callback for its reward.
  struct RewardedShow {
    std::function<void()> callback;
    bool onScreen = false;
  };
  // Ends the show an end event is taken for and gives its callback; nothing when no show was open.
  std::optional<std::function<void()>> endShow(bool failedToShow);

  int gamesBeforeFreeCoins = 0;
  int counter = 0;
  bool adsInit = false;
  // The service's events name no video, and it plays one at a time: the videos asked for come on screen
  // in turn, each "show" taking the oldest one waiting. A completion or an incompletion ends the video
  // on screen (the oldest asked for, if no "show" came), a failure to show the oldest one waiting. A
  // "show" supersedes a video on screen whose end never came: a late completion of it is taken for the
  // newer one's, so it cannot pay twice. A "hide" may come before or after the end and changes nothing.
  std::deque<RewardedShow> rewardedShows;
  // The service outlives a reset instance in tests: its listeners check this before they call in.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace game
