#pragma once
#include <cstdint>

namespace game {

// Grid cell and level to a position in the track layer (700 by 800 design units). Direction codes 0 to 3
// step (x, y) by (-1, 0), (0, +1), (+1, 0), (0, -1): up-right, down-right, down-left, up-left on screen.
class Projection {
 public:
  static constexpr double TILE_X_SIZE = 58;
  static constexpr double TILE_Y_SIZE = 43;
  static constexpr double TILE_Z_SIZE = 23;

  static constexpr double indexesToX(double x, double y, double /*z*/) { return 350 - TILE_X_SIZE * x + TILE_X_SIZE * y; }
  static constexpr double indexesToY(double x, double y, double z) {
    return 400 + TILE_Y_SIZE * x + TILE_Y_SIZE * y - TILE_Z_SIZE * z;
  }

  static constexpr std::int32_t stepX(std::int32_t direction) { return direction == 0 ? -1 : direction == 2 ? 1 : 0; }
  static constexpr std::int32_t stepY(std::int32_t direction) { return direction == 1 ? 1 : direction == 3 ? -1 : 0; }
};

}  // namespace game
