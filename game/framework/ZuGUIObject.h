#pragma once
#include <functional>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

// A widget: a game object that its screen offers every touch. Widgets decide hits themselves.
class ZuGUIObject : public ZuGameObject {
 public:
  using Callback = std::function<void()>;

  ZuGUIObject() = default;
  std::string className() const override { return "game::ZuGUIObject"; }

  virtual void onMouseDown(double x, double y) {}
  virtual void onMouseUp(double x, double y) {}
  virtual void onMouseMove(double x, double y) {}
  virtual void setHandler(Callback handler) {}

  bool enabled = true;
  // True once a widget has handled the current touch-down or touch-up; screens clear it before
  // offering each of them.
  static inline bool wasHandlerThisFrame = false;
};

}  // namespace game
