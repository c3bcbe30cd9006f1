/*
 * Runs one play of the game. The track comes from a TrackPath read at wayIterator. tilesWay holds
 * the path tiles, with curTileIndex pointing at the hero's tile and the front tile falling first.
 * Taps call regularStep, which checks the jump choice, moves the hero through takeStep and grows
 * the track. A boost gives a slide, driven first by a timer and then by the end of each slide hop.
 * updateLogic counts down the oldest tile. lose schedules the falls and the end-of-run screen.
 * Tiles, fallers, stars, coin effects and the slide timer come from pools reserved before the
 * first frame.
 */
#include "game/play/PlayState.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "engine/animation/Back.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/gpu/DrawPreparation.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Sounds.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuFlatButton.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/framework/ZuTimer.h"
#include "game/play/AddCoinEffect.h"
#include "game/play/Bird.h"
#include "game/play/Camera.h"
#include "game/play/Cloud.h"
#include "game/play/Faller.h"
#include "game/menus/LoseState.h"
#include "game/play/Hero.h"
#include "game/play/NewBestEffect.h"
#include "game/play/PauseState.h"
#include "game/play/Projection.h"
#include "game/play/StarParticle.h"
#include "game/play/Tile.h"
#include "game/play/Tutorial.h"
#include "platform/Number.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

// The first coin holder waits for a score drawn by RandomRangeInt(8, 11).
PlayState::PlayState(bool needShowTutorial)
    : needShowTutorial(needShowTutorial),
      nextScoreToAddCoin(platform::toInt32(Utils::RandomRangeInt(8, 11))) {}

PlayState::~PlayState() = default;

// Clears the static state kept between screens: the instance pointer, the last setting and the
// birds' shared data.
void PlayState::resetShared() {
  g_instance.reset();
  sLastSetting = 0;
  Bird::resetShared();
}

bool PlayState::inBounds(std::size_t index, std::size_t size) {
  // Debug builds stop on an index outside the track. Otherwise the false result makes each caller
  // return early.
  assert(index < size && "read outside the track");
  return index < size;
}

int PlayState::checkedCharacterId() {
  const auto& data = GameData::getInstance();
  const int id = data.getCurrentRagdollID();
  // Falls back to character 0 when the stored id has no definition or is still locked.
  return data.getCharacterDef(id) && data.isCharacterUnlocked(id) ? id : 0;
}

// --- Set-up ---

void PlayState::init() {
  CurrentGameState::init();
  // Publishes this screen as the current instance; cleanup clears it only while it still points
  // here.
  g_instance = sharedAs<PlayState>();
  initWay();
  // A tutorial always uses setting 0; other runs pick one by RandomRangeInt(0, 5).
  currentSetting = needShowTutorial ? 0 : platform::toInt32(Utils::RandomRangeInt(0, 5));
  sLastSetting = currentSetting;
  currentPrefix = "setting_" + std::to_string(currentSetting) + "_";
  // Must follow the prefix, because the tile pool and the best marker are built from
  // currentPrefix.
  reserveRunObjects();
  createBack(currentSetting);

  cloudLayer = std::make_shared<ZuContainer>();
  tilesLayer = std::make_shared<ZuContainer>();
  tilesLayerFront = std::make_shared<ZuContainer>();
  addChild(cloudLayer);
  addChild(tilesLayer);
  addChild(tilesLayerFront);
  // Room for the stars and coin effects shown at once, and for every tile and the figure.
  Utils::ReserveChildren(*tilesLayerFront, kFrontEffects);
  Utils::ReserveChildren(*tilesLayer, static_cast<int>(kTiles + kHolders) + 1);

  const int characterId = checkedCharacterId();
  const CharDef* character = GameData::getInstance().getCharacterDef(characterId);
  hero = std::make_shared<Hero>(characterId, character ? character->shadowScale : 1);
  // The hero starts on cell (0, 0, 1), one z level above a tile on level 0.
  addGameObjectAtPos(hero, this, indexesToX(0, 0, 1), indexesToY(0, 0, 1));

  // Six tiles are laid ahead; with the score still 0, createTile does not call show on them.
  for (int i = 0; i < 6; ++i) spawnNewTile();
  // The camera needs both the hero and the filled tile layer.
  camera = std::make_shared<Camera>(hero, tilesLayer);

  scoreLabel = std::make_shared<ZuLabel2>("0", Fonts::POINTS, "center", 700, 2);
  scoreLabel->setX(350);

  createClouds();
  createBirds();

  auto& strings = ZuStringManager::getInstance();
  if (needShowTutorial) {
    tutorial = std::make_shared<Tutorial>(camera);
    addGameObjectAt(tutorial, this);
    // A tutorial run never shows the new-best banner.
    needShowNewBest = false;
  } else {
    leftOutLine = Utils::CreateCenteredImage("left_hint_outline");
    addChild(leftOutLine);
    leftOutLine->setX(165);
    leftOutLine->setY(640);
    leftOutLineHint = std::make_shared<ZuLabel2>(strings.getString(Strings::TAP_LEFT), Fonts::HINT_TEXT, "center", 700, 2);
    leftOutLineHint->limitWidth(HINT_WIDTH);
    addChild(leftOutLineHint);
    leftOutLineHint->setX(leftOutLine->x());
    leftOutLineHint->setY(758);
    rightOutLine = Utils::CreateCenteredImage("right_hint_outline");
    addChild(rightOutLine);
    rightOutLine->setX(535);
    rightOutLine->setY(640);
    rightOutLineHint = std::make_shared<ZuLabel2>(strings.getString(Strings::TAP_RIGHT), Fonts::HINT_TEXT, "center", 700, 2);
    rightOutLineHint->limitWidth(HINT_WIDTH);
    addChild(rightOutLineHint);
    rightOutLineHint->setX(rightOutLine->x());
    rightOutLineHint->setY(758);
  }

  buttonPause = std::make_shared<ZuFlatButton>("button_pause", bind(&PlayState::onPause));
  addGuiObject(buttonPause);
  addChild(buttonPause);
  buttonPause->setX(50);
  buttonPause->setAlpha(0);
  // The pause button stays hidden and transparent until the first step or score 6 reveals it.
  buttonPause->increaceHitZone(1.5);
  buttonPause->setVisible(false);

  addChild(scoreLabel);

  // One zero-length frame and a sort place the camera, the tiles and the labels before the first
  // drawn frame.
  camera->updateLogic(0);
  updateLogic(0);
  sortTiles();

  if (!needShowTutorial) {
    buttonTutorial = std::make_shared<ZuFlatButton>("button_question", bind(&PlayState::onTutorialTouch));
    addGuiObject(buttonTutorial);
    addChild(buttonTutorial);
    buttonTutorial->setX(630);
    buttonTutorial->setY(40);
    buttonTutorial->increaceHitZone(1.2);
  }
}

void PlayState::layout() {
  CurrentGameState::layout();
  // The end-of-run screen takes the score over and places it itself.
  if (scoreLabel && scoreLabel->parent() == this)
    scoreLabel->setY(SCORE_TOP - (Constants::SCREEN_HEIGHT - Constants::ASSETS_HEIGHT) * 0.5);
  if (buttonPause) buttonPause->setY(SCORE_TOP - (Constants::SCREEN_HEIGHT - Constants::ASSETS_HEIGHT) * 0.5);
  // The banner is repositioned only while it is still a child of this screen.
  if (auto effect = mShownNewBest.lock(); effect && effect->parent() == this && scoreLabel)
    effect->setY(scoreLabel->y() + NEW_BEST_BELOW_SCORE);
}

void PlayState::reserveRunObjects() {
  // The high-water marks of runs to 1,000 points with boosts, with a little room.
  constexpr std::size_t kFalls = 32, kCoinEffectsPerValue = 3;
  // Tweens at once, counting the finished ones the tweening library sweeps once a second.
  constexpr std::size_t kTweens = 240;
  // Reserving the tweens ahead keeps the tween list from growing during a run.
  Motion::reserve(kTweens);
  mTilePool.reserve(kTiles, kHolders, currentPrefix);
  // Every tile of the run could be on the track at once; the lists then never grow while it is played.
  for (auto* tiles : {&tilesWay, &tilesAmbient, &fallingTiles, &mSortBack, &mSortFront})
    tiles->reserve(kTiles + kHolders + 1);
  // Spare fallers hold no object; makeFaller gives them one through reuse.
  mFallers.reserve(kFalls, [](std::size_t) { return std::make_shared<Faller>(nullptr); });
  mStars.reserve(kStars, [](std::size_t) { return std::make_shared<StarParticle>(); });
  mCoinEffects.reserve(kCoinEffectsPerValue * kCoinValues, [](std::size_t i) {
    // Spare i gets value i % kCoinValues + 1, so the values cycle from 1 to kCoinValues and each
    // one gets three spares.
    return std::make_shared<AddCoinEffect>(static_cast<int>(i) % kCoinValues + 1, AddCoinEffect::Spare{});
  });
  // One slide timer is enough, since a new slide only starts through a boost taken during a normal
  // step.
  mSlideTimers.reserve(1, [this](std::size_t) {
    return std::make_shared<ZuTimer>(bind(&PlayState::slideStep), Constants::JUMP_TIME, 1);
  });
  // The banner is prepared only when it could appear: there is a best score to beat and this is
  // not a tutorial.
  if (needShowNewBest && !needShowTutorial && GameData::getInstance().getBestScore() != 0) {
    mNewBest = std::make_shared<NewBestEffect>();
    engine::core::DrawPreparation::prepare(*mNewBest);
  }
  // The best marker exists only when a best score is stored.
  if (GameData::getInstance().getBestScore() != 0) {
    mBestMarker = Utils::CreateCenteredImage(currentPrefix + "best");
    engine::core::DrawPreparation::prepare(*mBestMarker);
  }
}

void PlayState::cleanup() {
  // The camera is not in the display tree, so the pop does not reach its tweens.
  if (camera) Motion::killTweensOf(camera);
  // This screen clears the instance pointer only if it still points here; another play screen may
  // have replaced it.
  if (g_instance.lock().get() == this) g_instance.reset();
}

void PlayState::initWay() {
  // The path takes the tutorial flag and Utils::random as its source of randomness.
  predefinedWay = std::make_unique<TrackPath>(needShowTutorial, [] { return Utils::random(); });
}

std::int32_t PlayState::getChangeDirectionFrequency(std::int32_t s) {
  return Difficulty::getChangeDirectionFrequency(s, [] { return Utils::random(); });
}

double PlayState::getDtSpeed() const { return Difficulty::getDtSpeed(score, sliding); }

double PlayState::getJumpProb(double s) const { return Difficulty::getJumpProb(s); }

double PlayState::indexesToX(double x, double y, double z) { return Projection::indexesToX(x, y, z); }

double PlayState::indexesToY(double x, double y, double z) { return Projection::indexesToY(x, y, z); }

PlayState::TilePtr PlayState::createTile(bool way, double xIndex, double yIndex, double zIndex, double direction,
                                         const std::string& img) {
  auto tile = mTilePool.get(platform::toInt32(xIndex), platform::toInt32(yIndex), platform::toInt32(zIndex), img,
                            platform::toInt32(direction), currentPrefix);
  addGameObjectAt(tile, tilesLayer.get());
  // Positions are rounded to whole pixels.
  tile->setX(platform::roundHalfUp(indexesToX(xIndex, yIndex, zIndex)));
  tile->setY(platform::roundHalfUp(indexesToY(xIndex, yIndex, zIndex)));
  (way ? tilesWay : tilesAmbient).push_back(tile);
  // Only tiles made after the first point get show() here.
  if (score != 0) tile->show();
  // Each new tile is sorted in at once so it draws at its depth.
  sortTiles();
  return tile;
}

void PlayState::spawnNewTile() {
  // The path grows on demand: a long run never reads past its end.
  const Point3D p = predefinedWay->at(wayIterator);
  const Point3D after = predefinedWay->at(wayIterator + 1);
  auto g = createTile(true, p.xIndex, p.yIndex, p.zIndex, p.direction, "tile");
  // A support tile one level below is added when the next path point is one level lower, and again
  // when this point is one level above the previous one. For example, p at z 3 with the next point
  // at z 2 gets a tile at z 2 under p.
  if (after.zIndex == p.zIndex - 1) g->connectTile(createTile(false, p.xIndex, p.yIndex, p.zIndex - 1, p.direction, "tile"));
  if (wayIterator >= 1 && p.zIndex == predefinedWay->at(wayIterator - 1).zIndex + 1)
    g->connectTile(createTile(false, p.xIndex, p.yIndex, p.zIndex - 1, p.direction, "tile"));
  // Once the score reaches the threshold, the next one moves up by RandomRangeInt(2, 18). A holder
  // one level above the tile gets a coin when Utils::random() exceeds 0.12, and a boost otherwise.
  if (score >= nextScoreToAddCoin) {
    nextScoreToAddCoin = platform::toInt32(nextScoreToAddCoin + Utils::RandomRangeInt(2, 18));
    auto holder = createTile(false, p.xIndex, p.yIndex, p.zIndex + 1, p.direction, "");
    g->connectTile(holder);
    if (Utils::random() > 0.12) {
      // Coin value is floor((score − 1) / 70) + 1: scores 1 to 70 give 1, and a score of 75 gives
      // 2.
      holder->addCoin(platform::toInt32(std::floor((score - 1) / 70.0) + 1));
    } else {
      holder->addBoost();
    }
  }
  // The tile whose path index equals the best score gets the marker. Moving the marker out means
  // only the first such tile receives it.
  if (wayIterator != 0 && static_cast<std::int64_t>(wayIterator) == GameData::getInstance().getBestScore())
    g->markAsBest(std::move(mBestMarker));
  ++wayIterator;
  const std::size_t n = tilesWay.size();
  // Drops tiles from the back until at most MAX_TILES remain: with MAX_TILES + 2 path tiles, two
  // fall.
  for (std::size_t i = Constants::MAX_TILES; i < n && !tilesWay.empty(); ++i) fallDownFirstTile();
  if (n > static_cast<std::size_t>(Constants::MAX_TILES)) sortTiles();
}

void PlayState::fallDownFirstTile() {
  if (!inBounds(0, tilesWay.size())) return;
  auto first = tilesWay.front();
  first->hide(0);
  // Falling tiles stay in fallingTiles, and so stay sorted, until they are dead; sortTiles removes
  // them then.
  fallingTiles.push_back(first);
  for (const auto& c : first->getConnectedTiles()) {
    c->hide(0);
    auto found = std::find(tilesAmbient.begin(), tilesAmbient.end(), c);
    if (found != tilesAmbient.end()) tilesAmbient.erase(found);
    fallingTiles.push_back(c);
  }
  tilesWay.erase(tilesWay.begin());
  // Removing the front shifts every index down by one. A negative curTileIndex means the hero's
  // own tile fell.
  --curTileIndex;
  if (curTileIndex < 0) lose(false);
}

void PlayState::removeDead(std::vector<TilePtr>& arr) {
  // Keeps the order of the tiles that remain.
  arr.erase(std::remove_if(arr.begin(), arr.end(), [](const TilePtr& t) { return t->isDead(); }), arr.end());
}

namespace {
// Stable insertion sort on depth: equal depths keep their order. The lists are a few dozen tiles.
void sortByDepth(std::vector<PlayState::TilePtr>& tiles) {
  // Each tile is moved out and lower ones slide up behind it, so equal depths never swap.
  for (std::size_t i = 1; i < tiles.size(); ++i) {
    auto tile = std::move(tiles[i]);
    const double d = tile->depth();
    std::size_t j = i;
    for (; j > 0 && tiles[j - 1]->depth() > d; --j) tiles[j] = std::move(tiles[j - 1]);
    tiles[j] = std::move(tile);
  }
}
}  // namespace

void PlayState::sortTiles() {
  mSortBack.clear();
  mSortFront.clear();
  // The back group holds path tiles, ordinary ambient tiles and falling tiles. The front group
  // holds bonus tiles and the hero, and tilesLayerFront goes last, above all of them.
  for (const auto& t : tilesWay) mSortBack.push_back(t);
  for (const auto& t : tilesAmbient) (t->isBonus() ? mSortFront : mSortBack).push_back(t);
  removeDead(fallingTiles);
  for (const auto& t : fallingTiles) mSortBack.push_back(t);
  sortByDepth(mSortBack);
  mSortFront.push_back(hero);
  sortByDepth(mSortFront);
  // Children already in place stay (moving them in the layer sends no events); the others are put in.
  std::int32_t index = 0;
  auto place = [&](const std::shared_ptr<engine::display::DisplayObject>& child) {
    // A child already at its index is left alone. A child elsewhere in the layer is moved, and a
    // new child is inserted.
    if (index >= tilesLayer->numChildren() || tilesLayer->getChildAt(index) != child) {
      if (child->parent() == tilesLayer.get()) {
        tilesLayer->setChildIndex(child.get(), index);
      } else {
        tilesLayer->addChildAt(child, index);
      }
    }
    ++index;
  };
  for (const auto& t : mSortBack) place(t);
  for (const auto& t : mSortFront) place(t);
  place(tilesLayerFront);
  // What is left after them is no longer part of the track.
  while (tilesLayer->numChildren() > index) tilesLayer->removeChildAt(tilesLayer->numChildren() - 1);
  // The lists hold no tile between sorts.
  mSortBack.clear();
  mSortFront.clear();
}

bool PlayState::hitTestRoad(double x, double y) {
  // Checks the ten path points starting at wayIterator, matching x and y exactly and ignoring z.
  for (std::size_t i = wayIterator; i < wayIterator + 10; ++i) {
    const Point3D& p = predefinedWay->at(i);
    if (p.xIndex == x && p.yIndex == y) return true;
  }
  return false;
}

std::shared_ptr<Faller> PlayState::makeFaller(std::shared_ptr<engine::display::DisplayObject> obj, double delay,
                                              std::shared_ptr<ZuGameObject> gameObj) {
  // A free faller is reset with the new object, delay and game object; when none is free, the pool
  // grows by one.
  if (auto faller = mFallers.takeFree()) {
    faller->reuse(std::move(obj), delay, std::move(gameObj));
    return faller;
  }
  return mFallers.add(std::make_shared<Faller>(std::move(obj), delay, std::move(gameObj)));
}

std::shared_ptr<StarParticle> PlayState::makeStar(double delay) {
  if (auto star = mStars.takeFree()) {
    star->reuse(delay);
    return star;
  }
  return mStars.add(std::make_shared<StarParticle>(delay));
}

std::shared_ptr<AddCoinEffect> PlayState::makeCoinEffect(int value) {
  // A spare coin effect is reused only if it was made for the same value.
  if (auto effect = mCoinEffects.takeFree([value](const AddCoinEffect& e) { return e.count() == value; })) {
    effect->reuse();
    return effect;
  }
  return mCoinEffects.add(std::make_shared<AddCoinEffect>(value));
}

std::shared_ptr<Cloud> PlayState::createCloud(double x, double y) {
  auto cloud = std::make_shared<Cloud>(tilesLayer, x, y, currentPrefix);
  addGameObjectAt(cloud, cloudLayer.get());
  return cloud;
}

void PlayState::createClouds() {
  Cloud::scatter(-2, 3, [this](double x, double y) { createCloud(x, y); });
}

void PlayState::createBirds() {
  for (int i = 0; i < 3; ++i) {
    auto bird = std::make_shared<Bird>(tilesLayer, currentSetting, currentPrefix);
    birds.push_back(bird);
    addGameObjectAt(bird, cloudLayer.get());
  }
}

// --- Taps ---

void PlayState::onMouseDown(double x, double y) {
  ZuGameState::onMouseDown(x, y);
  // Taps do nothing while sliding, after a GUI object handled the tap, or once the run is lost.
  if (sliding || ZuGUIObject::wasHandlerThisFrame || waitLose) return;
  // Commits the previous move's cell as the depth cell before the next move starts.
  hero->teleportToGoal();
  // A tap ends any grace period left over from a slide or pause.
  delayAfterStopSliding = 0;
  // A tap on the left half (x below 350) means jump, and one on the right means step.
  regularStep(x < 350);
}

void PlayState::onKeyDown(std::uint32_t charCode) {
  // Key code 39 acts as a tap on the right half, and 37 as a tap on the left half.
  if (charCode == 39) {
    onMouseDown(700, 0);
  } else if (charCode == 37) {
    onMouseDown(0, 0);
  }
}

void PlayState::regularStep(bool doJump) {
  const std::size_t step = Constants::DOUBLE_JUMP ? 2 : 1;
  const std::size_t index = static_cast<std::size_t>(curTileIndex) + step;
  if (curTileIndex < 0 || !inBounds(index, tilesWay.size())) return;
  const TilePtr next = tilesWay[index];
  // A jump is needed unless the next tile is one level below the hero and at most one cell away in
  // x and y. For example, a hero at (2, 3, 5) stepping to a tile at (3, 3, 4) needs no jump.
  const bool needJump = next->zIndex != hero->zIndex - 1 || std::abs(next->xIndex - hero->xIndex) > 1 ||
                        std::abs(next->yIndex - hero->yIndex) > 1;
  if (needJump != doJump) {
    // Before the first point, and during a tutorial, a wrong choice is simply ignored.
    if (score == 0 || needShowTutorial) return;
    next->blink();
    FrameworkLinks::play(Sounds::ERROR, 0.7);
    lose(true);
    return;
  }
  // The first real step fades the hints and the tutorial button; the left outline's fade then
  // removes them all.
  if (score == 0 && leftOutLine && rightOutLine) {
    Motion::to(leftOutLine, 0.35, Vars().set("alpha", 0).onComplete(bind(&PlayState::hideOutlines)));
    for (const std::shared_ptr<engine::display::DisplayObject>& hint :
         {std::static_pointer_cast<engine::display::DisplayObject>(rightOutLine),
          std::static_pointer_cast<engine::display::DisplayObject>(leftOutLineHint),
          std::static_pointer_cast<engine::display::DisplayObject>(rightOutLineHint),
          std::static_pointer_cast<engine::display::DisplayObject>(buttonTutorial)}) {
      if (hint) Motion::to(hint, 0.35, Vars().set("alpha", 0));
    }
    showPauseButton();
  }
  FrameworkLinks::play(doJump ? Sounds::HIGH_JUMP : Sounds::JUMP, 1);
  curTileIndex += static_cast<int>(step);
  takeStep(*next, false);
  // If the step ended the run, no further tiles are spawned or dropped.
  if (waitLose) return;
  spawnNewTile();
  if (Constants::DOUBLE_JUMP && !waitLose) spawnNewTile();
  // From the fifth tile on, each step also drops the oldest tile, so the hero keeps about five
  // tiles behind it.
  if (curTileIndex >= 5 && !waitLose) fallDownFirstTile();
}

// Moves the hero onto `next` (already counted in `curTileIndex`), passes the tiles their news and scores.
void PlayState::takeStep(const Tile& next, bool slide) {
  // The hero's z is one above the tile it stands on. Stepping from z 5 onto a tile at z 3 gives dz
  // = −1, and the move counts as a jump whenever dz is not 0.
  const int dz = platform::toInt32(next.zIndex - hero->zIndex + 1);
  const int dir = platform::toInt32(next.getDirection());
  if (slide) {
    slideHero(next.xIndex - hero->xIndex, next.yIndex - hero->yIndex, dz, dir);
  } else {
    moveHero(next.xIndex - hero->xIndex, next.yIndex - hero->yIndex, dz, dir);
  }
  const auto index = static_cast<std::size_t>(curTileIndex);
  // With index 0 there is no tile being left, so nothing is reported and no point is scored.
  if (!inBounds(index, tilesWay.size()) || index == 0) return;
  const TilePtr left = tilesWay[index - 1];
  const TilePtr reached = tilesWay[index];
  left->onHeroLiveTile();
  reached->onHeroStepOn();
  addScore();
}

void PlayState::moveHero(int xOffset, int yOffset, int zOffset, int direction) {
  hero->teleportToGoal();
  hero->xIndex += xOffset;
  hero->yIndex += yOffset;
  hero->zIndex += zOffset;
  hero->changeDirection(direction);
  hero->moveTo(indexesToX(hero->xIndex, hero->yIndex, hero->zIndex), indexesToY(hero->xIndex, hero->yIndex, hero->zIndex),
               zOffset != 0);
}

void PlayState::slideHero(int xOffset, int yOffset, int zOffset, int direction) {
  hero->teleportToGoal();
  hero->xIndex += xOffset;
  hero->yIndex += yOffset;
  hero->zIndex += zOffset;
  hero->changeDirection(direction);
  hero->slideTo(indexesToX(hero->xIndex, hero->yIndex, hero->zIndex),
                indexesToY(hero->xIndex, hero->yIndex, hero->zIndex), zOffset != 0, tilesToSlideLeft);
}

void PlayState::addScore() {
  score += Constants::DOUBLE_JUMP ? 2 : 1;
  if (tutorial) tutorial->onChangeScore(score);
  // After 5 points the tutorial flag is cleared, and the pause button appears if it is still
  // hidden.
  if (score > 5) {
    needShowTutorial = false;
    if (!buttonPause->visible()) showPauseButton();
  }
  const int best = GameData::getInstance().getBestScore();
  // The banner shows once per run, when the score first passes a stored best. needShowNewBest
  // blocks any repeat.
  if (needShowNewBest && best != 0 && best < score) {
    needShowNewBest = false;
    // Uses the banner prepared in reserveRunObjects when there is one, and otherwise makes a new
    // one.
    auto effect = mNewBest ? std::move(mNewBest) : std::make_shared<NewBestEffect>();
    mShownNewBest = effect;
    addGameObjectAtPos(effect, this, 350, scoreLabel->y() + NEW_BEST_BELOW_SCORE);
  }
  scoreLabel->setText(std::to_string(score));
}

void PlayState::onCollectCoin(const Tile& tile) {
  const int value = tile.getCoinValue();
  // The coin effect rises from 50 pixels above the tile, in the front layer.
  addGameObjectAtPos(makeCoinEffect(value), tilesLayerFront.get(), tile.x(), tile.y() - 50);
  coinsCollected += value;
}

// --- The boost slide ---

void PlayState::onCollectBoost() { runSlide(); }

void PlayState::runSlide() {
  hero->runParticleAnim();
  sliding = true;
  tilesToSlideLeft = Constants::TILES_TO_SLIDE;
  // The first slide hop starts when the current hop has ended.
  if (auto timer = mSlideTimers.takeFree()) {
    timer->restart(1);
    addGameObject(timer);
  } else {
    addGameObject(mSlideTimers.add(std::make_shared<ZuTimer>(bind(&PlayState::slideStep), Constants::JUMP_TIME, 1)));
  }
}

void PlayState::slideStep() {
  // A hop that finishes after the slide ended, or on a screen that is gone, steps nothing.
  if (!sliding || waitLose || isGone()) return;
  // The boost sound plays on the first slide step only.
  if (tilesToSlideLeft == Constants::TILES_TO_SLIDE) FrameworkLinks::play(Sounds::BOOST, 0.5);
  const int old = tilesToSlideLeft;
  tilesToSlideLeft = old - 1;
  // Starting from TILES_TO_SLIDE = N, steps are taken with N − 1 down to 1 left, and the call that
  // finds 1 left stops the slide. That makes N − 1 slide hops.
  if (old < 2) {
    stopSliding();
    return;
  }
  const auto index = static_cast<std::size_t>(curTileIndex) + 1;
  if (curTileIndex < 0 || !inBounds(index, tilesWay.size())) {
    stopSliding();
    return;
  }
  const TilePtr next = tilesWay[index];
  ++curTileIndex;
  takeStep(*next, true);
  if (waitLose) return;
  spawnNewTile();
  if (curTileIndex >= 5 && !waitLose) fallDownFirstTile();
}

void PlayState::stopSliding() {
  sliding = false;
  hero->stopParticles();
  // Tiles stop counting down for 0.4 s after the slide ends.
  delayAfterStopSliding = 0.4;
}

// --- Frame logic ---

void PlayState::updateLogic(double dt) {
  CurrentGameState::updateLogic(dt);
  if (waitLose) return;
  // The grace timer keeps falling below zero; only its sign matters.
  delayAfterStopSliding -= dt;
  camera->updateLogic(dt);
  // Only the oldest tile counts down, at the difficulty rate. This happens after the first point,
  // outside the tutorial, and once any grace period is over.
  if (!tilesWay.empty() && score > 0 && !needShowTutorial && delayAfterStopSliding <= 0) {
    const TilePtr oldest = tilesWay.front();
    if (oldest->decreaceTimeBeforeFall(getDtSpeed() * dt)) fallDownFirstTile();
  }
  // While at least two slide steps are left, a star is spawned on about 40% of frames within 15
  // pixels of the hero.
  if (sliding && tilesToSlideLeft >= 2 && Utils::random() < 0.4) {
    // Drawn one by one: as arguments of one call their order would be the compiler's choice.
    auto star = makeStar(0.15);
    const double x = hero->x() + Utils::RandomRange(-15, 15);
    const double y = hero->y() + Utils::RandomRange(-15, 15);
    addGameObjectAtPos(std::move(star), tilesLayerFront.get(), x, y);
  }
}

// --- Pause and focus ---

void PlayState::onPause() {
  // There is nothing to pause before the first point, after losing, or in a tutorial.
  if (score == 0 || waitLose || needShowTutorial) return;
  // The grace period also spares the oldest tile right after the pause ends.
  delayAfterStopSliding = 0.4;
  ZuStateManager::getInstance()->pushState(std::make_shared<PauseState>());
}

void PlayState::onAndroidBackTouch() { onPause(); }

void PlayState::onLostFocus() {
  // Losing focus pauses only a run that has started and is not lost.
  if (score != 0 && !waitLose) ZuStateManager::getInstance()->pushState(std::make_shared<PauseState>());
}

void PlayState::showPauseButton() {
  Motion::to(buttonPause, 0.35, Vars().set("alpha", 1));
  buttonPause->setVisible(true);
}

void PlayState::hideOutlines() {
  for (const std::shared_ptr<engine::display::DisplayObject>& hint :
       {std::static_pointer_cast<engine::display::DisplayObject>(buttonTutorial),
        std::static_pointer_cast<engine::display::DisplayObject>(leftOutLine),
        std::static_pointer_cast<engine::display::DisplayObject>(rightOutLine),
        std::static_pointer_cast<engine::display::DisplayObject>(leftOutLineHint),
        std::static_pointer_cast<engine::display::DisplayObject>(rightOutLineHint)}) {
    // All hints and the tutorial button leave the display. Nulling the outlines keeps regularStep
    // from fading them again.
    if (hint) hint->removeFromParent();
  }
  leftOutLine = nullptr;
  rightOutLine = nullptr;
}

void PlayState::onTutorialTouch() {
  // Starts a fresh tutorial run behind a shade.
  ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(std::make_shared<PlayState>(true)));
}

// --- The end of the run ---

void PlayState::lose(bool wrongWay) {
  // Only the first loss counts; later calls, such as those from tiles dropped in runLoseAnim,
  // return here.
  if (waitLose) return;
  waitLose = true;
  loseReasonError = wrongWay;
  if (wrongWay) {
    // On a wrong tap, the tiles fall at 0.8 s and the end screen comes at 2.4 s. The label pops in
    // from 0.1 s to 0.45 s and fades out from 1.6 s to 2.05 s.
    addGameObject(std::make_shared<ZuTimer>(bind(&PlayState::runLoseAnim), 0.8, 1));
    addGameObject(std::make_shared<ZuTimer>(bind(&PlayState::onEndLoseTime), 2.4, 1));
    auto label = std::make_shared<ZuLabel2>(ZuStringManager::getInstance().getString(Strings::WRONG_TAP),
                                            Fonts::WRONG_TAP, "center", 700, 2);
    addChild(label);
    label->setX(350);
    label->setY(675);
    label->setAlpha(0);
    label->setScaleX(0.6);
    label->setScaleY(0.6);
    Motion::to(label, 0.35,
               Vars().set("alpha", 1).set("scaleX", 1).set("scaleY", 1).delay(0.1).ease(engine::motion::Back::easeOut));
    Motion::to(label, 0.45, Vars().set("alpha", 0).delay(1.6));
  } else {
    // When the hero's tile fell, everything falls at once and the end screen comes at 1.8 s.
    runLoseAnim();
    addGameObject(std::make_shared<ZuTimer>(bind(&PlayState::onEndLoseTime), 1.8, 1));
  }
}

void PlayState::runLoseAnim() {
  while (!tilesWay.empty()) fallDownFirstTile();
  if (loseReasonError) {
    hero->hideHero(0.5);
  } else {
    hero->fallHero();
  }
  Motion::to(buttonPause, 0.35, Vars().set("alpha", 0));
  // The pause button fades out and stops taking taps.
  buttonPause->enabled = false;
}

void PlayState::onEndLoseTime() {
  // The end-of-run screen receives the score label itself; after that, layout no longer places it.
  ZuStateManager::getInstance()->pushState(std::make_shared<LoseState>(score, coinsCollected, scoreLabel));
}

}  // namespace game
