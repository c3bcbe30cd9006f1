#pragma once
#include <string>

#include "game/framework/ZuGUIObject.h"

namespace game {

// An empty widget: a named place in a layout.
class ZuPlaceholder : public ZuGUIObject {
 public:
  ZuPlaceholder() = default;
  std::string className() const override { return "game::ZuPlaceholder"; }
};

}  // namespace game
