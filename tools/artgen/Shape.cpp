/*
 * A Shape is a signed distance function in points (negative inside, zero on the edge, positive
 * outside) paired with a bounding box. Painter uses the box to limit which pixels it samples. The
 * factories build closures over their parameters; the point-list shapes share their points through
 * shared_ptr. Each combinator or transform wraps the std::function of its operands, so every layer
 * adds one more call per sample. Union, difference and intersection use min and max, which keep
 * the sign right but make distances only approximate away from the edge.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace artgen {

namespace {

double length(double x, double y) { return std::sqrt(x * x + y * y); }

double segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  double px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  double bb = bx * bx + by * by;
  // h is the nearest point's position along the segment, clamped to its ends. A zero-length
  // segment measures the distance to a.
  double h = bb > 0 ? std::clamp((px * bx + py * by) / bb, 0.0, 1.0) : 0.0;
  return length(px - bx * h, py - by * h);
}

Box boundsOf(const std::vector<Vec2>& pts, double pad) {
  // Sentinel extremes; an empty list leaves an inverted box.
  Box b{1e30, 1e30, -1e30, -1e30};
  for (const Vec2& p : pts) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

Box unite(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

Shape Shape::circle(Vec2 c, double r) {
  return Shape([c, r](Vec2 p) { return length(p.x - c.x, p.y - c.y) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r});
}

Shape Shape::ellipse(Vec2 c, double rx, double ry) {
  // Scaled-circle distance: exact enough near the edge for one-pixel anti-aliasing.
  return Shape(
      [c, rx, ry](Vec2 p) {
        double x = (p.x - c.x) / rx, y = (p.y - c.y) / ry;
        double k = length(x, y);
        // Guards the centre, where the gradient below would be zero.
        if (k == 0) return -std::min(rx, ry);
        double gx = x / rx, gy = y / ry;
        // A first-order distance: (k - 1) divided by the gradient length of k. For a circle (rx =
        // ry = r) this reduces exactly to |p - c| - r.
        return (k - 1.0) * k / length(gx, gy);
      },
      {c.x - rx, c.y - ry, c.x + rx, c.y + ry});
}

Shape Shape::rect(double x0, double y0, double x1, double y1, double radius) {
  double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5, hx = (x1 - x0) * 0.5, hy = (y1 - y0) * 0.5;
  // The corner radius is capped at half the shorter side. For example, a 10 x 4 rectangle with
  // radius 5 becomes a stadium with radius 2.
  double r = std::min({radius, hx, hy});
  return Shape(
      [=](Vec2 p) {
        double qx = std::abs(p.x - cx) - hx + r, qy = std::abs(p.y - cy) - hy + r;
        // Outside, this is the distance to the rounded corner region. Inside, the min term gives
        // the negative distance to the nearest side.
        return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
      },
      {x0, y0, x1, y1});
}

Shape Shape::polygon(std::vector<Vec2> points) {
  Box b = boundsOf(points, 0);
  auto pts = std::make_shared<std::vector<Vec2>>(std::move(points));
  return Shape(
      [pts](Vec2 p) {
        const auto& v = *pts;
        size_t n = v.size();
        double d = 1e30;
        bool inside = false;
        // j trails i, so the loop includes the closing edge from the last point back to the first.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
          d = std::min(d, segmentDistance(p, v[j], v[i]));
          // Even-odd rule: each edge crossed by a ray to the right of p flips inside.
          if ((v[i].y > p.y) != (v[j].y > p.y) &&
              p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
        }
        return inside ? -d : d;
      },
      b);
}

Shape Shape::capsule(Vec2 a, Vec2 b, double r) {
  return Shape([a, b, r](Vec2 p) { return segmentDistance(p, a, b) - r; },
               {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r});
}

Shape Shape::polyline(std::vector<Vec2> points, double r) {
  Box b = boundsOf(points, r);
  auto pts = std::make_shared<std::vector<Vec2>>(std::move(points));
  return Shape(
      [pts, r](Vec2 p) {
        const auto& v = *pts;
        double d = 1e30;
        // A single point acts as a circle of radius r.
        if (v.size() == 1) return length(p.x - v[0].x, p.y - v[0].y) - r;
        for (size_t i = 1; i < v.size(); ++i) d = std::min(d, segmentDistance(p, v[i - 1], v[i]));
        return d - r;
      },
      b);
}

Shape Shape::arc(Vec2 c, double radius, double a0, double a1, double r) {
  std::vector<Vec2> pts;
  // About one step per 2 points of arc length, with at least 8. For example, radius 20 and a
  // quarter turn (1.57 radians) give 15 steps.
  int steps = std::max(8, static_cast<int>(std::abs(a1 - a0) * radius / 2.0));
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    pts.push_back({c.x + std::cos(a) * radius, c.y + std::sin(a) * radius});
  }
  return polyline(std::move(pts), r);
}

Shape Shape::star(Vec2 c, int points, double outer, double inner, double rotation) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    // With rotation 0 the first point is straight up. Points alternate between the outer and inner
    // radius every pi / points radians.
    double a = rotation - M_PI / 2 + M_PI * i / points;
    double r = (i % 2 == 0) ? outer : inner;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return polygon(std::move(pts));
}

// A closed Catmull-Rom curve through every control point, sampled `steps` times per segment. t
// runs from 0 up to just below 1, so each control point is emitted once.
Shape Shape::blob(const std::vector<Vec2>& p, int steps) {
  std::vector<Vec2> out;
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2& p0 = p[(i + n - 1) % n];
    const Vec2& p1 = p[i];
    const Vec2& p2 = p[(i + 1) % n];
    const Vec2& p3 = p[(i + 2) % n];
    for (int s = 0; s < steps; ++s) {
      double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
      auto cr = [&](double a, double b, double c, double d) {
        return 0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  return polygon(std::move(out));
}

Shape Shape::operator|(const Shape& o) const {
  Distance a = mDistance, b = o.mDistance;
  return Shape([a, b](Vec2 p) { return std::min(a(p), b(p)); }, unite(mBounds, o.mBounds));
}

Shape Shape::operator-(const Shape& o) const {
  Distance a = mDistance, b = o.mDistance;
  // A difference never extends past the left operand, so its box is kept.
  return Shape([a, b](Vec2 p) { return std::max(a(p), -b(p)); }, mBounds);
}

Shape Shape::operator&(const Shape& o) const {
  Distance a = mDistance, b = o.mDistance;
  // The overlap of both boxes. Disjoint boxes give an inverted box, and then Painter's loops
  // sample no pixel.
  Box bb{std::max(mBounds.x0, o.mBounds.x0), std::max(mBounds.y0, o.mBounds.y0), std::min(mBounds.x1, o.mBounds.x1),
         std::min(mBounds.y1, o.mBounds.y1)};
  return Shape([a, b](Vec2 p) { return std::max(a(p), b(p)); }, bb);
}

Shape Shape::grown(double d) const {
  Distance a = mDistance;
  return Shape([a, d](Vec2 p) { return a(p) - d; },
               {mBounds.x0 - d, mBounds.y0 - d, mBounds.x1 + d, mBounds.y1 + d});
}

Shape Shape::stroked(double width) const {
  Distance a = mDistance;
  double h = width * 0.5;
  // A band of total width `width` centred on the original edge.
  return Shape([a, h](Vec2 p) { return std::abs(a(p)) - h; },
               {mBounds.x0 - h, mBounds.y0 - h, mBounds.x1 + h, mBounds.y1 + h});
}

Shape Shape::moved(double dx, double dy) const {
  Distance a = mDistance;
  return Shape([a, dx, dy](Vec2 p) { return a({p.x - dx, p.y - dy}); },
               {mBounds.x0 + dx, mBounds.y0 + dy, mBounds.x1 + dx, mBounds.y1 + dy});
}

Shape Shape::rotated(double angle, Vec2 c) const {
  Distance a = mDistance;
  double cs = std::cos(angle), sn = std::sin(angle);
  std::vector<Vec2> corners = {{mBounds.x0, mBounds.y0}, {mBounds.x1, mBounds.y0}, {mBounds.x0, mBounds.y1},
                               {mBounds.x1, mBounds.y1}};
  for (Vec2& q : corners) {
    double x = q.x - c.x, y = q.y - c.y;
    q = {c.x + x * cs - y * sn, c.y + x * sn + y * cs};
  }
  return Shape(
      [a, cs, sn, c](Vec2 p) {
        double x = p.x - c.x, y = p.y - c.y;
        // Rotating the sample point back by the angle gives the rotated shape's distance.
        return a({c.x + x * cs + y * sn, c.y - x * sn + y * cs});
      },
      boundsOf(corners, 0));
}

Shape Shape::scaled(double sx, double sy, Vec2 c) const {
  Distance a = mDistance;
  // Scaling back by the smaller absolute factor keeps the result from overstating the true
  // distance under non-uniform scaling.
  double k = std::min(std::abs(sx), std::abs(sy));
  Box b{c.x + (mBounds.x0 - c.x) * sx, c.y + (mBounds.y0 - c.y) * sy, c.x + (mBounds.x1 - c.x) * sx,
        c.y + (mBounds.y1 - c.y) * sy};
  // A negative factor mirrors the box, and the swaps keep x0 <= x1 and y0 <= y1.
  if (b.x0 > b.x1) std::swap(b.x0, b.x1);
  if (b.y0 > b.y1) std::swap(b.y0, b.y1);
  return Shape([a, sx, sy, c, k](Vec2 p) { return a({c.x + (p.x - c.x) / sx, c.y + (p.y - c.y) / sy}) * k; }, b);
}

}  // namespace artgen
