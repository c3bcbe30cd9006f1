#pragma once
#include <cstdint>
#include <memory>

#include "engine/scene/Sprite.h"

namespace engine::display {

class Quad;

// The statistics overlay the engine host shows on request: a black box that reports the draw calls of
// the last rendered frame.
class StatsDisplay : public Sprite {
 public:
  StatsDisplay();

  std::string className() const override { return "engine.display::StatsDisplay"; }

  int32_t drawCount() const { return mDrawCount; }
  void drawCount(int32_t value) { mDrawCount = value; }

 private:
  std::shared_ptr<Quad> mBackground;
  int32_t mDrawCount = 0;
};

}  // namespace engine::display
