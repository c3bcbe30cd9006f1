#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/geom/Point.h"

namespace platform::geom {

// An axis-aligned rectangle: x, y, width and height; right = x + width, bottom = y + height.
class Rectangle : public Object {
 public:
  Rectangle() = default;
  Rectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  // Moving an edge keeps the opposite edge in place.
  void setLeft(double v) { width -= v - x; x = v; }
  void setTop(double v) { height -= v - y; y = v; }
  void setRight(double v) { width = v - x; }
  void setBottom(double v) { height = v - y; }
  Point topLeft() const { return {x, y}; }
  Point bottomRight() const { return {right(), bottom()}; }
  Point size() const { return {width, height}; }

  // Left and top edges are inside, right and bottom edges outside.
  bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
  bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
  bool containsRect(const Rectangle& r) const;
  // True when the overlap is not empty.
  bool intersects(const Rectangle& r) const;
  // The overlap; an empty rectangle (0, 0, 0, 0) when there is none.
  Rectangle intersection(const Rectangle& r) const;
  // The smallest rectangle holding both; an empty operand is ignored.
  Rectangle unionWith(const Rectangle& r) const;
  void inflate(double dx, double dy) { x -= dx; y -= dy; width += 2 * dx; height += 2 * dy; }
  void inflatePoint(const Point& p) { inflate(p.x, p.y); }
  void offset(double dx, double dy) { x += dx; y += dy; }
  void offsetPoint(const Point& p) { offset(p.x, p.y); }
  // Width or height at most 0 (or not a number).
  bool isEmpty() const { return !(width > 0) || !(height > 0); }
  void setEmpty() { x = y = width = height = 0; }
  void setTo(double nx, double ny, double w, double h) { x = nx; y = ny; width = w; height = h; }
  void copyFrom(const Rectangle& r) { setTo(r.x, r.y, r.width, r.height); }
  Rectangle clone() const { return {x, y, width, height}; }
  bool equals(const Rectangle& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }

  std::string toString() const;
  std::string className() const override { return "platform.geom::Rectangle"; }
};

}  // namespace platform::geom
