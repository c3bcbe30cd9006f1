/*
 * Graphics records rectangles with the fill colour and alpha in force; Shape measures and draws
 * that list. The size is measured from the shape's origin. Drawing maps each rectangle's corners
 * through the matrix and fills the rounded pixel span, blended at the fill alpha times the alpha
 * passed in.
 */
#include "platform/display/Shape.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/Compositing.h"

namespace platform::display {

void Graphics::beginFill(uint32_t color, double alpha) {
  mFilling = true;
  // Only the low 24 bits are kept, so any alpha byte in `color` is ignored.
  mColor = color & 0xffffff;
  mAlpha = alpha;
}

void Graphics::drawRect(double x, double y, double width, double height) {
  // A rectangle drawn outside beginFill and endFill is dropped.
  if (mFilling) mRects.push_back({geom::Rectangle(x, y, width, height), mColor, mAlpha});
}

double Shape::width() const {
  double right = 0;
  // The width is the largest right edge, not right minus left: a rectangle at x = 10, 5 wide,
  // gives 15. With no rectangles it is 0.
  for (const auto& r : mGraphics.rects()) right = std::max(right, r.rect.right());
  return right;
}

double Shape::height() const {
  double bottom = 0;
  for (const auto& r : mGraphics.rects()) bottom = std::max(bottom, r.rect.bottom());
  return bottom;
}

void Shape::drawInto(BitmapData& canvas, const geom::Matrix& m, double alpha) const {
  for (const auto& fill : mGraphics.rects()) {
    // Edges are mapped with a, d, tx and ty only and rounded to whole pixels: x = 10.4 with a = 2
    // and tx = 0 becomes 21.
    const int left = static_cast<int>(std::lround(m.a * fill.rect.x + m.tx));
    const int top = static_cast<int>(std::lround(m.d * fill.rect.y + m.ty));
    const int right = static_cast<int>(std::lround(m.a * fill.rect.right() + m.tx));
    const int bottom = static_cast<int>(std::lround(m.d * fill.rect.bottom() + m.ty));
    fillBlended(canvas, left, top, right, bottom, fill.color, fill.alpha * alpha);
  }
}

}  // namespace platform::display
