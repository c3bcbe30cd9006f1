#pragma once
#include "platform/display/DisplayObjectContainer.h"

namespace platform::display {

// A plain native container.
class Sprite : public DisplayObjectContainer {
 public:
  Sprite() = default;
  std::string className() const override { return "platform.display::Sprite"; }
};

}  // namespace platform::display
