/*
 * Implements Point's length-based helpers and its text form; distance reuses subtract and length.
 */
#include "platform/geom/Point.h"

#include <cmath>

#include "platform/Variant.h"

namespace platform::geom {

double Point::length() const { return std::sqrt(x * x + y * y); }

void Point::normalize(double thickness) {
  double len = length();
  // A zero vector returns early instead of dividing by zero.
  if (len == 0) return;
  double f = thickness / len;
  x *= f;
  y *= f;
}

double Point::distance(const Point& a, const Point& b) { return a.subtract(b).length(); }

Point Point::interpolate(const Point& a, const Point& b, double f) {
  // With a = (4, 0), b = (0, 0) and f = 0.25 the result is (1, 0).
  return {b.x + f * (a.x - b.x), b.y + f * (a.y - b.y)};
}

// The angle is in radians.
Point Point::polar(double length, double angle) { return {length * std::cos(angle), length * std::sin(angle)}; }

std::string Point::toString() const { return "(x=" + numberToString(x) + ", y=" + numberToString(y) + ")"; }

}  // namespace platform::geom
