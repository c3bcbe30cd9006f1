/*
 * Rasterises a shape by evaluating its signed distance at each pixel centre inside its widened
 * bounds. It turns that distance into coverage and blends the paint, scaled by coverage and
 * opacity, into the target.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

namespace artgen {

void Painter::fill(const Shape& shape, const Paint& paint, float opacity) { fillSoft(shape, paint, 0, opacity); }

void Painter::fillSoft(const Shape& shape, const Paint& paint, double softness, float opacity) {
  // The ramp is at least one pixel, which is 1 / scale points. For example, at scale 2 it is 0.5
  // points.
  double ramp = std::max(softness, 1.0 / mScale);
  const Box& b = shape.bounds();
  // The bounds are padded by the ramp, then clamped to the image.
  int x0 = std::max(0, static_cast<int>(std::floor((b.x0 - ramp) * mScale)));
  int y0 = std::max(0, static_cast<int>(std::floor((b.y0 - ramp) * mScale)));
  int x1 = std::min(mTarget.width() - 1, static_cast<int>(std::ceil((b.x1 + ramp) * mScale)));
  int y1 = std::min(mTarget.height() - 1, static_cast<int>(std::ceil((b.y1 + ramp) * mScale)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      Vec2 p{(x + 0.5) / mScale, (y + 0.5) / mScale};
      double d = shape.distance(p);
      // Coverage is 0.5 exactly on the edge, 1 at d = -ramp / 2 and 0 at d = +ramp / 2. For
      // example, ramp 0.5 and d = 0.1 give 0.3.
      double cover = std::clamp(0.5 - d / ramp, 0.0, 1.0);
      if (cover <= 0) continue;
      mTarget.blend(x, y, times(paint.at(p), static_cast<float>(cover) * opacity));
    }
  }
}

}  // namespace artgen
