#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/CurrentGameState.h"
#include "game/play/ObjectPool.h"
#include "game/play/TilePool.h"
#include "game/play/TrackPath.h"

namespace game {

class AddCoinEffect;
class Bird;
class Camera;
class Cloud;
class Faller;
class StarParticle;
class Hero;
class NewBestEffect;
class Tile;
class Tutorial;
class ZuFlatButton;
class ZuImage;
class ZuLabel2;
class ZuTimer;

// The play screen: one run from the first tap to its end. The path of the run is generated when the
// screen is pushed; tiles rise ahead of the hero and fall behind it (at most ten path tiles stand, and the
// oldest also falls by time at a rate that grows with the score). A right-half tap steps, a left-half tap
// jumps; the tap is right when a jump is needed exactly when the next tile lies on another level. A boost
// slides the hero over 13 tiles by itself. Tiles, the hero and the effects talk to this screen as the
// screen that lists them; once it is popped, their callbacks and tweens are gone with it.
class PlayState : public CurrentGameState {
 public:
  using TilePtr = std::shared_ptr<Tile>;
  // The "tap left" and "tap right" captions each keep to their half of the screen.
  static constexpr double HINT_WIDTH = 310;
  // The score's line, in units below the top of the stage; the pause button sits beside it.
  static constexpr double SCORE_TOP = 110;
  static constexpr double NEW_BEST_BELOW_SCORE = 80;

  explicit PlayState(bool needShowTutorial = false);
  ~PlayState() override;
  std::string className() const override { return "game::PlayState"; }

  // Set-up, track and difficulty.
  void init() override;
  // The score and the pause button keep to the top of the stage, the tutorial's veils to its height.
  void layout() override;
  virtual void initWay();
  virtual std::int32_t getChangeDirectionFrequency(std::int32_t score);
  virtual double getDtSpeed() const;
  virtual double getJumpProb(double score) const;
  virtual TilePtr createTile(bool way, double xIndex, double yIndex, double zIndex, double direction,
                             const std::string& img);
  virtual std::shared_ptr<Cloud> createCloud(double x, double y);
  virtual void createClouds();
  virtual void createBirds();
  static double indexesToX(double xIndex, double yIndex, double zIndex);
  static double indexesToY(double xIndex, double yIndex, double zIndex);
  virtual void sortTiles();
  virtual void fallDownFirstTile();
  virtual void spawnNewTile();
  // Drops the dead tiles of `arr` in place, keeping the order.
  static void removeDead(std::vector<TilePtr>& arr);
  virtual bool hitTestRoad(double x, double y);
  // A fall or a star of this run, taken again once a former one is over.
  std::shared_ptr<Faller> makeFaller(std::shared_ptr<engine::display::DisplayObject> obj, double delay,
                                     std::shared_ptr<ZuGameObject> gameObj);
  std::shared_ptr<StarParticle> makeStar(double delay);
  // The "+n" of a collected coin, taken again once a former one of the same value is over.
  std::shared_ptr<AddCoinEffect> makeCoinEffect(int value);
  // Tiles, falls, stars, coin effects and slide timers this run has made so far (its spares included).
  std::size_t poolSizes() const {
    return mTilePool.size() + mFallers.size() + mStars.size() + mCoinEffects.size() + mSlideTimers.size();
  }

  // Taps, scoring, sliding and losing.
  virtual void runSlide();
  virtual void regularStep(bool doJump);
  virtual void slideStep();
  virtual void showPauseButton();
  virtual void stopSliding();
  virtual void hideOutlines();
  virtual void addScore();
  virtual void moveHero(int xOffset, int yOffset, int zOffset, int direction);
  virtual void slideHero(int xOffset, int yOffset, int zOffset, int direction);
  virtual void lose(bool wrongWay);
  virtual void runLoseAnim();
  virtual void onEndLoseTime();
  virtual void onCollectCoin(const Tile& tile);
  virtual void onCollectBoost();
  virtual void onTutorialTouch();
  void onAndroidBackTouch() override;
  void onKeyDown(std::uint32_t charCode) override;
  void onLostFocus() override;
  void onMouseDown(double x, double y) override;
  void onPause() override;
  void updateLogic(double dt) override;
  void cleanup() override;

  // The live play screen (empty once it is popped) and the setting of the most recent one, for the
  // shared screenshot.
  static std::shared_ptr<PlayState> liveInstance() { return g_instance.lock(); }
  static int lastSetting() { return sLastSetting; }
  static void resetShared();

  int currentSetting = 0;
  std::string currentPrefix;
  std::shared_ptr<ZuContainer> cloudLayer;
  std::shared_ptr<ZuContainer> tilesLayer;
  std::shared_ptr<ZuContainer> tilesLayerFront;
  std::vector<TilePtr> tilesWay;
  std::vector<TilePtr> tilesAmbient;
  std::vector<TilePtr> fallingTiles;
  int curTileIndex = 0;
  std::shared_ptr<Hero> hero;
  std::shared_ptr<Camera> camera;
  std::shared_ptr<ZuLabel2> scoreLabel;
  int score = 0;
  bool waitLose = false;
  bool loseReasonError = false;
  std::unique_ptr<TrackPath> predefinedWay;
  std::size_t wayIterator = 0;
  std::shared_ptr<Tutorial> tutorial;
  int coinsCollected = 0;
  std::shared_ptr<ZuImage> leftOutLine;
  std::shared_ptr<ZuLabel2> leftOutLineHint;
  std::shared_ptr<ZuImage> rightOutLine;
  std::shared_ptr<ZuLabel2> rightOutLineHint;
  std::shared_ptr<ZuFlatButton> buttonTutorial;
  std::shared_ptr<ZuFlatButton> buttonPause;
  bool sliding = false;
  int tilesToSlideLeft = 0;
  double delayAfterStopSliding = 0;
  bool needShowTutorial;
  std::vector<std::shared_ptr<Bird>> birds;
  bool needShowNewBest = true;
  int nextScoreToAddCoin;

 private:
  // A read of the track outside its bounds is a bug: it stops debug builds and ends the step in others.
  static bool inBounds(std::size_t index, std::size_t size);
  // The character to show: the selected one when it is a valid unlocked id, else the first.
  static int checkedCharacterId();
  void takeStep(const Tile& next, bool slide);
  // Spares of what a run makes while it is played, made with the screen: a run of the usual length
  // takes them again rather than making new ones.
  void reserveRunObjects();
  // The stars of a slide and coin effects at once (high-water marks of long runs, with a little room).
  static constexpr std::size_t kStars = 24;
  static constexpr int kCoinValues = 5;
  static constexpr int kFrontEffects = static_cast<int>(kStars) + 2 * kCoinValues;
  // Path tiles and bonus holders of a run at once (the same marks).
  static constexpr std::size_t kTiles = 80;
  static constexpr std::size_t kHolders = 8;

  static inline std::weak_ptr<PlayState> g_instance;
  static inline int sLastSetting = 0;
  TilePool mTilePool;
  ObjectPool<Faller> mFallers;
  ObjectPool<StarParticle> mStars;
  ObjectPool<AddCoinEffect> mCoinEffects;
  ObjectPool<ZuTimer> mSlideTimers;
  // The "new best" banner, made ahead when the run can beat a best score.
  std::shared_ptr<NewBestEffect> mNewBest;
  // The banner once shown: it hangs under the score while it plays.
  std::weak_ptr<NewBestEffect> mShownNewBest;
  // The best-score marker of the track, made ahead when there is a best score.
  std::shared_ptr<ZuImage> mBestMarker;
  // Reused by every depth sort.
  std::vector<TilePtr> mSortBack;
  std::vector<TilePtr> mSortFront;
};

}  // namespace game
