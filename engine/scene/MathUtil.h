#pragma once
#include "platform/geom/Point.h"
#include "platform/geom/Vector3D.h"

namespace engine::utils {

class MathUtil {
 public:
  // Holds static operations only.
  MathUtil();

  // Where the line through a and b crosses the plane z = 0 (infinite or NaN for a parallel line).
  static platform::geom::Point intersectLineWithXYPlane(const platform::geom::Vector3D& pointA,
                                                        const platform::geom::Vector3D& pointB,
                                                        platform::geom::Point* resultPoint = nullptr);
  // The angle reduced to −π … π (both ends kept as they are).
  static double normalizeAngle(double angle);
};

}  // namespace engine::utils
