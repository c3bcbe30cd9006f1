#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

class FreeCoinsButton;
class PricePic;
class ZuButton2;
class ZuLabel;
class ZuLabel2;

// The end-of-run screen laid over the finished run. Its constructor books the run in the profile, so
// leaving the screen in any way loses nothing. It shows the score (the play screen's own label, taken
// over), the best score and the gold, the menu buttons and, when a video is ready, the rewarded-video
// button; after 1.4 s on top it may lay one offer over itself (sharing a new best above 130 first, else
// the rate request). A tap no button takes starts the next run; the back key goes home.
class LoseState : public ZuGameState {
 public:
  static constexpr double OFFER_DELAY = 1.4;
  static constexpr int SHARE_MIN_SCORE = 130;
  static constexpr int REWARD_COINS = 20;
  // The best-score line and its highlighted copy shrink alike to fit between the like and free-coins
  // buttons that slide in beside them.
  static constexpr double BEST_LINE_WIDTH = 300;

  LoseState(double score, double coins, std::shared_ptr<ZuLabel2> label);
  std::string className() const override { return "game::LoseState"; }

  void init() override;
  void onMouseDown(double x, double y) override;
  void updateLogic(double dt) override;
  void onAndroidBackTouch() override;

  virtual void onFreeCoinsTouch();
  virtual void onSuccesFreeCoins();
  virtual void onGemAnimEnded();
  virtual void hideFreeCoins();
  virtual void showButton(const std::shared_ptr<ZuButton2>& button, double delay);
  virtual void onShareTouch();
  virtual void onRateTouch();
  virtual void onHomeTouch();
  virtual void onCharactersTouch();
  virtual void onLeaderboardsTouch();

  double score;
  std::shared_ptr<ZuContainer> tapToPlay;
  std::shared_ptr<ZuLabel2> scoreLabel;
  double coinsColleced;
  std::shared_ptr<FreeCoinsButton> freeCoins;
  std::shared_ptr<ZuLabel> newBestLabel;
  std::shared_ptr<ZuLabel2> bestLabel;
  bool newHighScore = false;
  std::shared_ptr<PricePic> pricePic;
  std::shared_ptr<ZuLabel2> newCoins;
  bool wasEndShow = false;
  // The characters button, for its "!" badge.
  std::shared_ptr<ZuButton2> charactersButton;

 private:
  void fadeIn(const std::shared_ptr<engine::display::DisplayObject>& object, double delay, double time);
  void showOffer();
};

}  // namespace game
