/*
 * Implements Rectangle's containment, overlap and union tests, each of which first filters out
 * empty rectangles.
 */
#include "platform/geom/Rectangle.h"

#include <algorithm>

#include "platform/Variant.h"

namespace platform::geom {

bool Rectangle::containsRect(const Rectangle& r) const {
  // An empty r is never contained, even when it lies within the bounds.
  if (r.isEmpty()) return false;
  return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
}

bool Rectangle::intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }

Rectangle Rectangle::intersection(const Rectangle& r) const {
  if (isEmpty() || r.isEmpty()) return {};
  double l = std::max(x, r.x), t = std::max(y, r.y);
  double rt = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
  // Edges that only touch leave zero width: (0, 0, 2, 2) and (2, 0, 2, 2) give rt = l = 2, so
  // intersects returns false.
  if (rt <= l || b <= t) return {};
  return {l, t, rt - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& r) const {
  // The other operand is returned as it stands, position included.
  if (isEmpty()) return r.clone();
  if (r.isEmpty()) return clone();
  double l = std::min(x, r.x), t = std::min(y, r.y);
  double rt = std::max(right(), r.right()), b = std::max(bottom(), r.bottom());
  return {l, t, rt - l, b - t};
}

std::string Rectangle::toString() const {
  return "(x=" + numberToString(x) + ", y=" + numberToString(y) + ", w=" + numberToString(width) +
         ", h=" + numberToString(height) + ")";
}

}  // namespace platform::geom
