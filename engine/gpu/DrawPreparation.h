#pragma once

namespace engine::display {
class DisplayObject;
}

namespace engine::core {

// Makes ahead of time what drawing a subtree for the first time would make: the corners each quad and
// image batches from, and the GPU buffers of batches that draw themselves (text). Objects made before a
// screen's first frame and drawn later (spares of a pool) then draw without allocating. What is drawn
// does not change: the same values are made, only earlier; a later change remakes them in place.
class DrawPreparation {
 public:
  static void prepare(display::DisplayObject& object);
};

}  // namespace engine::core
