#include "engine/content/StatsDisplay.h"

#include "engine/gpu/Quad.h"

namespace engine::display {

StatsDisplay::StatsDisplay() : mBackground(std::make_shared<Quad>(50, 25, 0x0)) {
  addChild(mBackground);
  setBlendMode("none");
}

}  // namespace engine::display
