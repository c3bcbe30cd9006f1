#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuButtonBase.h"

namespace game {

class ZuImage;

// A one-picture button that fires on touch-down. Without a callback a tap on it does nothing and is
// left to the widgets after it and the screen.
class ZuFlatButton : public ZuButtonBase {
 public:
  explicit ZuFlatButton(const std::string& name, Callback callback = nullptr);
  std::string className() const override { return "game::ZuFlatButton"; }

  void onMouseDown(double x, double y) override;

  bool selected = false;
  std::shared_ptr<ZuImage> picture;
};

}  // namespace game
