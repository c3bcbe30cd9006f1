#pragma once
#include <string>

#include "game/framework/ZuGUIObject.h"

namespace game {

// A widget that only shows the centred picture of a texture; it takes no taps.
class ZuStaticPicture : public ZuGUIObject {
 public:
  explicit ZuStaticPicture(const std::string& name);
  std::string className() const override { return "game::ZuStaticPicture"; }
};

}  // namespace game
