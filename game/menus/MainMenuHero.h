#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace engine::motion {
class Timeline;
}

namespace game {

class ZuContainer;
class ZuImage;

// The player's current figure on a single sky tile of the main menu: it hops on the spot every 1.2 s,
// low or high at random, and its shadow shrinks while it is up.
class MainMenuHero : public ZuGameObject {
 public:
  MainMenuHero();
  ~MainMenuHero() override;
  std::string className() const override { return "game::MainMenuHero"; }

  void updateLogic(double dt) override;

  std::shared_ptr<ZuImage> shadow;
  double shadowScaleFactor = 1;
  std::shared_ptr<ZuContainer> container;
  std::shared_ptr<ZuImage> pic;

 private:
  std::shared_ptr<engine::motion::Timeline> makeHop(double height, double time);

  // Built once and replayed, so an idle menu allocates nothing for its hops.
  std::shared_ptr<engine::motion::Timeline> lowHop;
  std::shared_ptr<engine::motion::Timeline> highHop;
};

}  // namespace game
