/*
 * Geometry helpers: the point where a 3D line crosses the z=0 plane, and an angle reduced into the
 * range from -π to π.
 */
#include "engine/scene/MathUtil.h"

#include <cmath>

#include "engine/scene/AbstractClassError.h"

namespace engine::utils {

namespace {
constexpr double TWO_PI = 6.283185307179586;
constexpr double PI = 3.141592653589793;
}  // namespace

MathUtil::MathUtil() { throw errors::AbstractClassError(); }

platform::geom::Point MathUtil::intersectLineWithXYPlane(const platform::geom::Vector3D& a,
                                                         const platform::geom::Vector3D& b,
                                                         platform::geom::Point* resultPoint) {
  // This is the fraction of the way from a to b at which z reaches 0; a.z=2 and b.z=-2 give 0.5,
  // the midpoint.
  double lambda = -a.z / (b.z - a.z);
  platform::geom::Point p(a.x + lambda * (b.x - a.x), a.y + lambda * (b.y - a.y));
  if (resultPoint) resultPoint->setTo(p.x, p.y);
  return p;
}

double MathUtil::reduceAngle(double angle) {
  // fmod keeps the sign of the angle, so the result lies within ±2π and one shift is enough; 4
  // becomes 4-2π≈-2.28.
  angle = std::fmod(angle, TWO_PI);
  if (angle < -PI) angle += TWO_PI;
  if (angle > PI) angle -= TWO_PI;
  return angle;
}

}  // namespace engine::utils
