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
  static double normalizeAngle(double angle) {
    // Most angles are in range already, and the reduction would return them unchanged.
    if (angle >= -3.141592653589793 && angle <= 3.141592653589793) return angle;
    return reduceAngle(angle);
  }

 private:
  static double reduceAngle(double angle);
};

}  // namespace engine::utils
