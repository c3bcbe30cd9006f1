#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/ZuGameObject.h"

namespace game {

class PlayState;
class ZuImage;

// One block of the track: a path tile, a filler under a level step, or a holder without picture that
// carries a coin or a boost one level above its path tile. It owns its animations: the rise of a new tile,
// the red flashes of a wrong tap, the best-score marker, the bobbing bonus and the fall. Tiles reach the
// play screen that lists them, never another one.
class Tile : public ZuGameObject {
 public:
  using TilePtr = std::shared_ptr<Tile>;

  // `prefix` is the run's texture prefix ("setting_3_"); an empty `picName` makes a holder.
  Tile(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex, const std::string& picName,
       std::int32_t direction, const std::string& prefix);
  std::string className() const override { return "game::Tile"; }

  // A new tile (a run takes its tiles from its TilePool instead).
  static TilePtr getFromPool(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex, const std::string& picName,
                             std::int32_t direction, const std::string& prefix);

  // Runs the fall budget down; true once it is spent.
  virtual bool decreaceTimeBeforeFall(double tm);
  virtual void connectTile(const TilePtr& tile) { connectedTiles.push_back(tile); }
  virtual const std::vector<TilePtr>& getConnectedTiles() const { return connectedTiles; }
  virtual int getCoinValue() const { return coinValue; }
  virtual void addCoin(int value);
  virtual void addBoost();
  virtual void onHeroStepOn();
  virtual void onHeroLiveTile();
  virtual void show();
  virtual double getDirection() const { return direction; }
  virtual double calcDepth() const;
  virtual double depth() const { return depthCache; }
  virtual void hide(double delay);
  virtual bool isHidding() const { return hidding; }
  virtual void blink();
  // `marker`: the best-score picture made ahead by the run; made here when null.
  virtual void markAsBest(std::shared_ptr<ZuImage> marker = nullptr);
  virtual bool isBonus() const { return pic == nullptr; }
  void updateLogic(double dt) override;
  // A dead tile lets go of its neighbours, so that they can be taken again too.
  void onDead() override;

  // Whether this dead tile can come back as a tile of that picture and setting.
  bool reusableAs(const std::string& picName, const std::string& prefix) const;
  // Makes the tile as the constructor would with those indexes (its picture stays).
  void reuse(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex, std::int32_t direction);
  // Makes the pictures of every bonus a holder can carry, ready to draw: a spare holder made before its
  // run's first frame then shows any coin or boost without making them.
  void keepAllBonuses();

  std::shared_ptr<ZuContainer> pic;
  std::int32_t xIndex;
  std::int32_t yIndex;
  std::int32_t zIndex;
  std::vector<TilePtr> connectedTiles;
  std::int32_t direction;
  double timeBeforeFall = 1;
  bool hidding = false;
  std::shared_ptr<ZuImage> blinkPic;
  double depthCache = 0;
  std::shared_ptr<ZuImage> best;
  bool bonusBoost = false;
  std::shared_ptr<ZuImage> bonusImage;
  std::shared_ptr<ZuImage> bonusShadow;
  std::shared_ptr<ZuContainer> bonusLayer;
  int coinValue = 0;
  std::string prefix;

 protected:
  // The play screen that lists this tile, while it is live.
  std::shared_ptr<PlayState> playState() const;

 private:
  // A bonus of a former use, kept to show again: a holder carries coins of each value and boosts
  // over a run, and making their pictures anew on every step would allocate.
  struct KeptBonus {
    std::string picture;
    std::shared_ptr<ZuContainer> layer;
    std::shared_ptr<ZuImage> shadow;
    std::shared_ptr<ZuImage> image;
    // Shown before: its pictures may have moved and its layer may still fade.
    bool shown = false;
  };
  std::vector<KeptBonus> mKeptBonuses;

  KeptBonus& keptBonus(const std::string& picture);
  void addBonusLayer(const std::string& picture);

  std::string mPicName;
};

}  // namespace game
