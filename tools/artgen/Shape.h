#pragma once
// A 2D shape given by its signed distance (negative inside), in points; painters turn distances into
// anti-aliased coverage at any scale, which keeps scale 1 and 2 the same drawing.
#include <functional>
#include <vector>

namespace artgen {

struct Vec2 {
  double x = 0, y = 0;
};

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Shape {
 public:
  using Distance = std::function<double(Vec2)>;

  Shape(Distance distance, Box bounds) : mDistance(std::move(distance)), mBounds(bounds) {}

  double distance(Vec2 p) const { return mDistance(p); }
  const Box& bounds() const { return mBounds; }

  static Shape circle(Vec2 c, double r);
  static Shape ellipse(Vec2 c, double rx, double ry);
  static Shape rect(double x0, double y0, double x1, double y1, double radius = 0);
  static Shape polygon(std::vector<Vec2> points);
  static Shape capsule(Vec2 a, Vec2 b, double r);
  // A thick line through the points with round joins and caps.
  static Shape polyline(std::vector<Vec2> points, double r);
  // A round-capped stroke along a circular arc from angle a0 to a1 (radians, y down).
  static Shape arc(Vec2 c, double radius, double a0, double a1, double r);
  static Shape star(Vec2 c, int points, double outer, double inner, double rotation);
  // A smooth closed outline through the points (Catmull-Rom), as a polygon.
  static Shape blob(const std::vector<Vec2>& points, int stepsPerSegment = 8);

  Shape operator|(const Shape& o) const;
  Shape operator-(const Shape& o) const;
  Shape operator&(const Shape& o) const;
  Shape grown(double d) const;
  Shape stroked(double width) const;
  Shape moved(double dx, double dy) const;
  Shape rotated(double angle, Vec2 about) const;
  Shape scaled(double sx, double sy, Vec2 about) const;

 private:
  Distance mDistance;
  Box mBounds;
};

}  // namespace artgen
