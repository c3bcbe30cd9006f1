#pragma once
#include <string>

#include "platform/Object.h"

namespace platform::geom {

// A 2D point or vector. An Object so that it can travel as a dynamic value (event data).
class Point : public Object {
 public:
  Point() = default;
  Point(double x, double y) : x(x), y(y) {}

  double x = 0;
  double y = 0;

  double length() const;
  Point add(const Point& v) const { return {x + v.x, y + v.y}; }
  Point subtract(const Point& v) const { return {x - v.x, y - v.y}; }
  // Scales the vector to the given length; a zero vector stays zero.
  void normalize(double thickness);
  void offset(double dx, double dy) { x += dx; y += dy; }
  void setTo(double nx, double ny) { x = nx; y = ny; }
  void copyFrom(const Point& p) { x = p.x; y = p.y; }
  Point clone() const { return {x, y}; }
  bool equals(const Point& p) const { return x == p.x && y == p.y; }

  static double distance(const Point& a, const Point& b);
  // The point at f between b (f = 0) and a (f = 1), as the runtime defines it.
  static Point interpolate(const Point& a, const Point& b, double f);
  static Point polar(double length, double angle);

  std::string toString() const;
  std::string className() const override { return "platform.geom::Point"; }
};

}  // namespace platform::geom
