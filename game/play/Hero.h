#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/play/Tile.h"

namespace game {

class StarParticle;

// The player's figure: the selected character facing one of four directions, its shadow, the hop and the
// slide hop between cells, the sparkle of a boost slide, and the two falls that end a run. Its depth uses
// the cell it is leaving until the next tap.
class Hero : public Tile {
 public:
  // `characterId` must name a character that exists; the play screen checks it.
  Hero(int characterId, double shadowScale);
  std::string className() const override { return "game::Hero"; }

  virtual void setCurTile(const std::shared_ptr<Tile>& tile) { curTile = tile; }
  virtual void changeDirection(int direction);
  virtual void teleportToGoal();
  virtual void moveTo(double x, double y, bool jump);
  virtual void slideTo(double x, double y, bool jump, int stepsLeft);
  virtual void onMoveEnded() {}
  virtual void onSlideEnded();
  virtual void hideHero(double delay);
  virtual void fallHero();
  virtual void runParticleAnim();
  virtual void stopParticles();
  void updateLogic(double dt) override;
  double depth() const override;

  std::int32_t xIndexOld = 0;
  std::int32_t yIndexOld = 0;
  std::int32_t zIndexOld = 1;
  std::shared_ptr<ZuImage> shadow;
  double shadowScaleFactor = 1;
  std::vector<std::shared_ptr<ZuContainer>> pics;
  std::shared_ptr<ZuContainer> container;
  std::weak_ptr<Tile> curTile;
  std::vector<std::shared_ptr<StarParticle>> particles;
  std::shared_ptr<ZuContainer> particlesLayer;

 private:
  static constexpr std::size_t kBoostStars = 20;
  // The sparkle's stars, made with the figure and started again by every boost.
  std::vector<std::shared_ptr<StarParticle>> mStars;
  // The arc of a hop: up over half of `time`, down over the other half.
  void hop(double height, double time);
  void startFall(double delay, double startSpeed);
};

}  // namespace game
