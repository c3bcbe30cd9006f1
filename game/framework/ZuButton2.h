#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuButtonBase.h"

namespace game {

class ZuImage;

// A picture button with a pressed picture (name + "_down"). It fires on release, only when the same
// touch pressed it, did not slide off, and no earlier widget of the screen took the release.
class ZuButton2 : public ZuButtonBase {
 public:
  explicit ZuButton2(const std::string& name, Callback callback = nullptr);
  std::string className() const override { return "game::ZuButton2"; }

  virtual void select();
  virtual void deselect();
  void onMouseDown(double x, double y) override;
  void onMouseUp(double x, double y) override;
  void onMouseMove(double x, double y) override;

  bool selected = false;
  std::shared_ptr<ZuImage> picture;
  std::shared_ptr<ZuImage> pictureDown;
};

}  // namespace game
