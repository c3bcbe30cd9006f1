/*
 * Tiles are built from grid indexes and animated with Motion tweens. A dead tile comes back
 * through reusableAs and reuse, which keep its picture and reset everything else. A holder keeps
 * one container per bonus picture in mKeptBonuses and re-attaches it for each coin or boost.
 * Stepping on a tile collects its bonus and passes the step on to its connected tiles. hide has
 * the play screen make a fall, then fades the tile and kills it.
 */
#include "game/play/Tile.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/animation/Circ.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Timeline.h"
#include "engine/animation/Vars.h"
#include "engine/gpu/DrawPreparation.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/Sounds.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/play/Faller.h"
#include "game/play/PlayState.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

Tile::Tile(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex, const std::string& picName,
           std::int32_t direction, const std::string& prefix)
    : xIndex(xIndex), yIndex(yIndex), zIndex(zIndex), direction(direction), prefix(prefix), mPicName(picName) {
  // Room for the neighbours a path tile takes (a filler below, one above, a holder), made once.
  connectedTiles.reserve(4);
  if (!picName.empty()) {
    pic = Utils::CreateCenteredImageWithProxy(prefix + picName);
    addChild(pic);
    // Room for the best-score marker beside the picture.
    Utils::ReserveChildren(*pic, 1);
  }
  depthCache = calcDepth();
}

Tile::TilePtr Tile::getFromPool(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex,
                                const std::string& picName, std::int32_t direction, const std::string& prefix) {
  // Every call makes a new tile; nothing here takes one from a pool.
  return std::make_shared<Tile>(xIndex, yIndex, zIndex, picName, direction, prefix);
}

void Tile::onDead() {
  connectedTiles.clear();
  ZuGameObject::onDead();
}

bool Tile::reusableAs(const std::string& picName, const std::string& prefix) const {
  // Holders have an empty picture name, so a holder only matches a holder request, and a path tile
  // only matches a tile of the same picture and prefix.
  return isDead() && picName == mPicName && prefix == this->prefix;
}

void Tile::reuse(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t dir) {
  xIndex = x;
  yIndex = y;
  zIndex = z;
  direction = dir;
  depthCache = calcDepth();
  connectedTiles.clear();
  timeBeforeFall = 1;
  hidding = false;
  coinValue = 0;
  bonusBoost = false;
  // The flashes, the best-score marker and the bonus belong to the former use.
  for (auto* part : {&blinkPic, &best}) {
    // Each part is detached from the display tree before the pointer drops; otherwise the marker
    // or flash of the former use would still be drawn.
    if (*part) (*part)->removeFromParent();
    part->reset();
  }
  // The layer is only detached: it stays in mKeptBonuses to be shown again.
  if (bonusLayer) bonusLayer->removeFromParent();
  bonusLayer = nullptr;
  bonusImage = nullptr;
  bonusShadow = nullptr;
  // Undoes the 400-unit drop that show applies in case its rise was cut short.
  if (pic) pic->setY(0);
  setAlpha(1);
  killed = false;
  liveTime = 0;
  forceLiveTime = 0;
}

std::shared_ptr<PlayState> Tile::playState() const {
  auto play = std::dynamic_pointer_cast<PlayState>(screen());
  // Callers skip their screen calls on null: the screen is not a play screen, or it has been
  // popped.
  if (!play || play->isGone()) return nullptr;
  return play;
}

bool Tile::decreaceTimeBeforeFall(double tm) {
  timeBeforeFall -= tm;
  // The budget starts at 1, so three calls with 0.4 leave -0.2 and the third returns true.
  return timeBeforeFall < 0;
}

double Tile::calcDepth() const { return xIndex + yIndex + 0.001 * zIndex; }

void Tile::show() {
  if (!pic) return;
  auto self = weak_from_this().lock();
  pic->setY(400);
  Motion::to(pic, 0.4, Vars().set("y", 0).ease(engine::motion::Circ::easeOut));
  setAlpha(0);
  if (self) Motion::to(self, 0.2, Vars().set("alpha", 1));
}

void Tile::hide(double delay) {
  // Guards against a second call, which would make a second fall.
  if (hidding) return;
  hidding = true;
  auto self = std::static_pointer_cast<Tile>(weak_from_this().lock());
  if (!self) return;
  if (auto screen = playState()) screen->addGameObject(screen->makeFaller(self, delay, self));
  // The fade starts 0.62 s after the fall's delay and lasts 0.25 s, and killObject runs when it
  // ends.
  Motion::to(self, 0.25,
             Vars().set("alpha", 0).delay(delay + 0.62).onComplete(weakCallback(this, &Tile::killObject)));
}

void Tile::blink() {
  if (!pic) return;
  blinkPic = Utils::CreateCenteredImage(prefix + "tile");
  // Index 1 puts the flash just above the picture, which was added first.
  addChildAt(blinkPic, 1);
  blinkPic->setColor(0xff0000);
  blinkPic->setAlpha(0);
  auto flashes = engine::motion::Timeline::create();
  // Four 0.2 s tweens alternate 0.4 and 0 alpha, giving two red flashes in 0.8 s.
  for (double a : {0.4, 0.0, 0.4, 0.0}) flashes->append(Motion::to(blinkPic, 0.2, Vars().set("alpha", a)));
}

void Tile::markAsBest(std::shared_ptr<ZuImage> marker) {
  if (!pic) return;
  best = marker ? std::move(marker) : Utils::CreateCenteredImage(prefix + "best");
  pic->addChild(best);
}

void Tile::onHeroLiveTile() {
  if (best) Motion::to(best, 0.3, Vars().set("alpha", 0).set("scaleX", 1.3).set("scaleY", 1.3).delay(0.2));
}

namespace {
// The bonus pictures: coins of the values 1 to 5, then the boost.
constexpr const char* kBonusPictures[] = {"coin", "coin_2", "coin_3", "coin_4", "coin_5", "boost"};
}  // namespace

Tile::KeptBonus& Tile::keptBonus(const std::string& picture) {
  // The returned reference points into the vector, so it stays valid only until the next
  // push_back; keepAllBonuses reserves room for all six pictures up front.
  auto kept = std::find_if(mKeptBonuses.begin(), mKeptBonuses.end(),
                           [&](const KeptBonus& k) { return k.picture == picture; });
  if (kept != mKeptBonuses.end()) return *kept;
  KeptBonus made{picture, std::make_shared<ZuContainer>(), Utils::CreateCenteredImage("coin_shadow"),
                 Utils::CreateCenteredImage(picture)};
  made.layer->addChild(made.shadow);
  made.layer->addChild(made.image);
  mKeptBonuses.push_back(std::move(made));
  return mKeptBonuses.back();
}

void Tile::keepAllBonuses() {
  mKeptBonuses.reserve(std::size(kBonusPictures));
  // Room for the one bonus shown at a time.
  Utils::ReserveChildren(*this, 1);
  for (const char* picture : kBonusPictures) engine::core::DrawPreparation::prepare(*keptBonus(picture).layer);
}

void Tile::addBonusLayer(const std::string& picture) {
  KeptBonus& kept = keptBonus(picture);
  // A layer shown before may still have a fade running and a moved shadow or image.
  if (kept.shown) {
    // Back as it was made: nothing of its former showing left.
    Motion::killTweensOf(kept.layer);
    kept.shadow->setScaleX(1);
    kept.shadow->setScaleY(1);
    kept.image->setY(0);
  }
  kept.shown = true;
  bonusLayer = kept.layer;
  bonusShadow = kept.shadow;
  bonusImage = kept.image;
  addChild(bonusLayer);
  bonusShadow->setY(11);
  bonusLayer->setAlpha(0);
  Motion::to(bonusLayer, 0.3, Vars().set("alpha", 1).delay(0.3));
}

void Tile::addCoin(int value) {
  // Values 1 to 4 pick coin to coin_4, and any other value shows coin_5; for example, 7 stores 5
  // and shows coin_5.
  coinValue = std::min(value, 5);
  addBonusLayer(value >= 1 && value <= 4 ? kBonusPictures[value - 1] : kBonusPictures[4]);
  // This clears the flag of a boost carried by a former use.
  bonusBoost = false;
}

void Tile::addBoost() {
  addBonusLayer(kBonusPictures[5]);
  bonusBoost = true;
}

void Tile::onHeroStepOn() {
  if (bonusLayer) {
    Motion::to(bonusLayer, 0.2, Vars().set("alpha", 0));
    FrameworkLinks::play(Sounds::COIN, 0.3);
    if (auto screen = playState()) {
      if (bonusBoost) {
        screen->onCollectBoost();
      } else {
        screen->onCollectCoin(*this);
      }
    }
  }
  // Index walk: a collection may change nothing here, but hold each tile across its call.
  for (std::size_t i = 0; i < connectedTiles.size(); ++i) {
    auto tile = connectedTiles[i];
    tile->onHeroStepOn();
  }
}

void Tile::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  if (bonusImage) {
    // The image bobs between -19 and -13, with a period of about 2.1 s. The shadow scales between
    // 0.8 and 0.9 in the same phase.
    bonusImage->setY(3 * std::sin(3 * liveTime) - 27 + 11);
    const double s = 0.85 + 0.05 * std::sin(3 * liveTime);
    bonusShadow->setScaleX(s);
    bonusShadow->setScaleY(s);
  }
}

}  // namespace game
