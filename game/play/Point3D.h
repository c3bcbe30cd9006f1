#pragma once
#include <cstdint>

namespace game {

// One point of a run's path: a grid cell, its level, and the direction code of the step that leads into it.
struct Point3D {
  std::int32_t xIndex = 0;
  std::int32_t yIndex = 0;
  std::int32_t zIndex = 0;
  std::int32_t direction = 0;

  friend bool operator==(const Point3D&, const Point3D&) = default;
};

}  // namespace game
