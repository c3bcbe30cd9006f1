#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

class Hero;

// Keeps the hero near the middle of the screen by moving the track layer against it, leading 60 units in
// the direction the hero walks. The tutorial adds a sideways offset of its own. The play screen runs its
// update itself; it is not listed. Tweens move it through its published properties `offsetX`, `offsetY`
// and `addOffsetX`.
class Camera : public ZuGameObject {
 public:
  static constexpr double OFFSET = 60;

  Camera(std::shared_ptr<Hero> hero, std::shared_ptr<engine::display::DisplayObjectContainer> layer);
  std::string className() const override { return "game::Camera"; }
  const platform::PropertyTable* propertyTable() const override { return &cameraProperties(); }
  static const platform::PropertyTable& cameraProperties();

  double addOffsetX() const { return _addOffsetX; }
  void setAddOffsetX(double value) { _addOffsetX = value; }
  double offsetX() const { return _offsetX; }
  void setOffsetX(double value) { _offsetX = value; }
  double offsetY() const { return _offsetY; }
  void setOffsetY(double value) { _offsetY = value; }

  // Eases the tutorial's offset to `offsetX` over 0.7 s.
  virtual void setAdditionalOffsetX(double offsetX);
  virtual void setAdditionalOffsetXFast(double offsetX) { _addOffsetX = offsetX; }
  virtual void onChangeDirection(int dir);
  void updateLogic(double dt) override;

  std::shared_ptr<Hero> hero;
  std::shared_ptr<engine::display::DisplayObjectContainer> layer;
  int oldDirection = 0;

 private:
  double _offsetX = 0;
  double _offsetY = OFFSET;
  double _addOffsetX = 0;
};

}  // namespace game
