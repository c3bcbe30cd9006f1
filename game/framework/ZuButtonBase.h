#pragma once
#include <cmath>
#include <string>

#include "game/framework/ZuGUIObject.h"

namespace game {

// Base of the buttons: a click sound, a callback and a hit zone. The zone is the picture's rectangle
// centred on the button's absolute position (the sum of the ancestors' x and y, without their scale),
// sized by the button's own scale and `hitZoneScale`; its edges miss.
class ZuButtonBase : public ZuGUIObject {
 public:
  ZuButtonBase() = default;
  std::string className() const override { return "game::ZuButtonBase"; }

  void setHandler(Callback handler) override { callback = std::move(handler); }
  virtual void setClickSound(const std::string& sound) { clickSound = sound; }
  virtual void increaceHitZone(double scale) { hitZoneScale = scale; }
  // x, y in stage units. Misses while off the display tree, hidden or disabled.
  virtual bool hitTestSmart(double x, double y) const;

  std::string clickSound = "click";
  Callback callback;
  double picWidth = NAN;
  double picHeight = NAN;
  double hitZoneScale = 1;
};

}  // namespace game
