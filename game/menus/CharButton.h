#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "game/framework/ZuButton2.h"

namespace game {

class PricePic;
class SelectCharacterState2;
class ZuImage;
class ZuLabel2;

// One figure of the character selection: in colour when owned (with a "selected" sign on the current
// one), a black silhouette with its price when not. It fires on a release that moved less than 20
// units from the press and only inside the visible grid band, so dragging the grid never picks a
// figure; outside the drawing band it hides itself. It talks to the selection screen that lists it.
class CharButton : public ZuButton2 {
 public:
  // The "selected" sign shrinks to keep this far inside its card's edges.
  static constexpr double SIGN_MARGIN = 6;

  explicit CharButton(int id);
  std::string className() const override { return "game::CharButton"; }

  virtual void onTouch();
  virtual void setLocked(bool locked);
  virtual void setSelected(bool selected);
  void updateLogic(double dt) override;
  void onMouseDown(double x, double y) override;
  void onMouseUp(double x, double y) override;

  int id;
  bool locked = false;
  bool charSelected = false;
  std::shared_ptr<ZuImage> frontPic;
  std::shared_ptr<PricePic> pricePic;
  std::shared_ptr<ZuLabel2> check;
  double downY = NAN;

 private:
  std::shared_ptr<SelectCharacterState2> selection() const;
};

}  // namespace game
