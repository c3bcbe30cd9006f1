#pragma once
#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace game {

// Whether a screen or game object can still be called back: reset when the object is destroyed, and
// marked gone when its screen is popped.
struct ZuLife {
  bool gone = false;
};

// The game's base node: a sprite the engine never hit-tests (taps reach the game's objects through the
// state manager, and buttons test hits themselves).
//
// Every screen and game object carries a life token. Callbacks that reach one of them are made with
// `weakCallback` (WeakCallback.h) or `bind`, and do nothing once the object is destroyed or retired with
// its popped screen; that works from inside constructors too.
class ZuContainer : public engine::display::Sprite {
 public:
  ZuContainer();
  std::string className() const override { return "game::ZuContainer"; }

  bool isGone() const { return mLife->gone; }
  // Retires the object: callbacks bound to it no longer run.
  void markGone() { mLife->gone = true; }
  // Used again (a screen pushed anew).
  void markAlive() { mLife->gone = false; }
  std::weak_ptr<ZuLife> lifeToken() const { return mLife; }

  // A callback to one of this object's members that does nothing once the object is gone.
  template <typename T>
  auto bind(void (T::*method)());

 private:
  std::shared_ptr<ZuLife> mLife;
};

}  // namespace game

#include "game/framework/WeakCallback.h"

namespace game {

template <typename T>
auto ZuContainer::bind(void (T::*method)()) {
  return weakCallback(static_cast<T*>(this), method);
}

}  // namespace game
