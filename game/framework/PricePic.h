#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuContainer.h"

namespace game {

class ZuImage;
class ZuLabel2;

// The gold display: a coin followed by the number, placed as one group that starts ("left"), is
// centred ("center") or ends ("right") at the display's position.
class PricePic : public ZuContainer {
 public:
  PricePic(int num, const std::string& align);
  std::string className() const override { return "game::PricePic"; }

  // The x of the number's right end, in the display's coordinates.
  virtual double getRight();
  virtual void setNum(int num);

  ZuLabel2& getLabel() { return *label; }
  ZuContainer& getProxy() { return *proxy; }

 private:
  std::shared_ptr<ZuLabel2> label;
  std::shared_ptr<ZuImage> icon;
  std::shared_ptr<ZuContainer> proxy;
  std::string align;
};

}  // namespace game
