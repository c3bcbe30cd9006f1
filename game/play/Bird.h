#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

// A bird that now and then crosses the sky of the play screen, down and to the left, following one fifth
// of the track layer's movement. Between flights it waits hidden for 0.5 to 7 s. Consecutive flights of
// all birds start more than 350 units apart when eight draws allow it.
class Bird : public ZuGameObject {
 public:
  Bird(std::shared_ptr<engine::display::DisplayObject> layer, int setting, const std::string& prefix);
  std::string className() const override { return "game::Bird"; }
  void forceUpdate(double dt) override;
  virtual void startWait();
  virtual void run();

  // The start x of the last flight of any bird.
  static inline double oldStartX = -1000;
  static void resetShared() { oldStartX = -1000; }

  std::shared_ptr<engine::display::DisplayObject> layer;
  double startX = 0;
  double startY = 0;
  double dirX;
  double dirY;
  double timeToSpawn = 1;
  bool waited = true;
};

}  // namespace game
