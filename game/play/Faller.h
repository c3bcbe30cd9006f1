#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

// Lets a display object fall under gravity after a delay (tiles dropping away, the falling figure). It
// moves in `forceUpdate`, so falling goes on under a pause screen. With a game object to watch it ends when
// that object is dead; without one it falls for as long as its screen lives.
class Faller : public ZuGameObject {
 public:
  Faller(std::shared_ptr<engine::display::DisplayObject> obj, double delay = 0,
         std::shared_ptr<ZuGameObject> gameObj = nullptr);
  std::string className() const override { return "game::Faller"; }

  void setStartSpeed(double speed) { this->speed = speed; }
  // Starts again as the constructor would, for a taken-again fall.
  void reuse(std::shared_ptr<engine::display::DisplayObject> obj, double delay, std::shared_ptr<ZuGameObject> gameObj);
  void forceUpdate(double dt) override;

  std::shared_ptr<ZuGameObject> gameObj;
  std::shared_ptr<engine::display::DisplayObject> obj;
  double yAccel = 2500;
  double speed = 0;
  double delay = 0;
};

}  // namespace game
