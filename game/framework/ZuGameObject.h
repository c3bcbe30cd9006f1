#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuContainer.h"

namespace game {

class ZuGameState;

// Something a screen updates every frame. `updateLogic` runs only while the screen is on top;
// `forceUpdate` (animation) runs every frame while the screen is stacked. A killed object is dropped
// by its screen's next `updateLogic`, which calls `onDead` (off the display tree) first.
class ZuGameObject : public ZuContainer {
 public:
  ZuGameObject() = default;
  std::string className() const override { return "game::ZuGameObject"; }

  virtual void postUpdateLogic(double dt) {}
  virtual void updateLogic(double dt) { liveTime += dt; }
  // The object was listed by a screen.
  virtual void onAddToList() {}
  virtual void forceUpdate(double dt) { forceLiveTime += dt; }
  virtual void killObject() { killed = true; }
  virtual void unkill() { killed = false; }
  virtual bool isDead() const { return killed; }
  virtual void onDead();

  // The screen that lists this object (null before it is listed or once that screen is destroyed).
  // Objects talk to their own screen through it rather than through a static.
  std::shared_ptr<ZuGameState> screen() const;
  // Called by the screen that lists the object; works from that screen's constructor too.
  void setScreen(ZuGameState* screen);
  bool listedBy(const ZuGameState* screen) const { return mScreen == screen && !mScreenLife.expired(); }

  bool killed = false;
  double liveTime = 0;
  double forceLiveTime = 0;

 private:
  ZuGameState* mScreen = nullptr;
  std::weak_ptr<ZuLife> mScreenLife;
};

}  // namespace game
