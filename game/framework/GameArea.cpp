#include "game/framework/GameArea.h"

#include <cmath>

namespace game {

platform::geom::Rectangle GameArea::forWindow(int width, int height) {
  if (width <= 0 || height <= 0 || double(width) * 4 <= double(height) * 3) return {0, 0, double(width), double(height)};
  // Whole pixels, so the game's edges and the bars meet on a pixel boundary.
  const double areaWidth = std::round(height * WIDEST_RATIO);
  return {std::floor((width - areaWidth) * 0.5), 0, areaWidth, double(height)};
}

}  // namespace game
