/*
 * Builds paints that give a colour for each point: a plain colour, a linear gradient along a
 * direction, or a radial gradient by distance from a centre. The gradient lambdas hold their stops
 * through a shared_ptr, so copies of a Paint share one stop list. sample turns a gradient
 * parameter t into a colour from those stops.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace artgen {

namespace {

// Stops must be non-empty. t below the first stop clamps to its colour, t past the last clamps to
// the last, and otherwise the first stop at or past t closes the interval.
Rgba sample(const Paint::Stops& stops, double t) {
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      double span = stops[i].first - stops[i - 1].first;
      // Two stops at the same position give a hard step to the later colour.
      double k = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
      // Smoothstep easing between the two colours. For example, k = 0.25 becomes 0.15625.
      k = k * k * (3 - 2 * k);
      return mix(stops[i - 1].second, stops[i].second, static_cast<float>(k));
    }
  }
  return stops.back().second;
}

}  // namespace

Paint::Paint(Rgba color) : mSource([color](Vec2) { return color; }) {}

Paint Paint::linear(Vec2 from, Vec2 to, Stops stops) {
  auto s = std::make_shared<Stops>(std::move(stops));
  double dx = to.x - from.x, dy = to.y - from.y, len2 = dx * dx + dy * dy;
  return Paint(Source([=](Vec2 p) {
    // Projects the point onto the from-to direction: t = 0 at from and 1 at to. A zero-length
    // direction gives t = 0, the first stop's colour.
    double t = len2 > 0 ? ((p.x - from.x) * dx + (p.y - from.y) * dy) / len2 : 0;
    return sample(*s, t);
  }));
}

Paint Paint::vertical(double y0, Rgba top, double y1, Rgba bottom) {
  // Only y affects the result, because the direction has no x component.
  return linear({0, y0}, {0, y1}, {{0.0, top}, {1.0, bottom}});
}

Paint Paint::radial(Vec2 c, double radius, Stops stops) {
  auto s = std::make_shared<Stops>(std::move(stops));
  // t is the distance from the centre divided by radius, so the last stop is reached at the
  // radius.
  return Paint(Source([=](Vec2 p) { return sample(*s, std::hypot(p.x - c.x, p.y - c.y) / radius); }));
}

}  // namespace artgen
