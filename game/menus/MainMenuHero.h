#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

class ZuContainer;
class ZuImage;

// The player's current figure on a single sky tile of the main menu: it hops on the spot every 1.2 s,
// low or high at random, and its shadow shrinks while it is up.
class MainMenuHero : public ZuGameObject {
 public:
  MainMenuHero();
  std::string className() const override { return "game::MainMenuHero"; }

  void updateLogic(double dt) override;

  std::shared_ptr<ZuImage> shadow;
  double shadowScaleFactor = 1;
  std::shared_ptr<ZuContainer> container;
  std::shared_ptr<ZuImage> pic;
};

}  // namespace game
