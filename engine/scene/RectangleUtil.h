#pragma once
#include <string_view>

#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace engine::utils {

// Rectangle arithmetic. Each operation also writes its result into `resultRect` when one is given.
class RectangleUtil {
 public:
  using Rectangle = platform::geom::Rectangle;
  using Matrix = platform::geom::Matrix;

  // Holds static operations only.
  RectangleUtil();

  // The overlap; rectangles that only touch give a zero-width (or zero-height) rectangle on the common
  // edge, disjoint ones the empty rectangle (0, 0, 0, 0).
  static Rectangle intersect(const Rectangle& rect1, const Rectangle& rect2, Rectangle* resultRect = nullptr);
  // `rectangle`'s size scaled by the scale mode and centred in `into`. With `pixelPerfect` the factor
  // snaps to a whole number or 1/n, which needs a positive factor (ArgumentError otherwise).
  static Rectangle fit(const Rectangle& rectangle, const Rectangle& into, std::string_view scaleMode = "showAll",
                       bool pixelPerfect = false, Rectangle* resultRect = nullptr);
  // Negative sizes become positive, keeping the covered area.
  static void normalize(Rectangle& rect);
  // Bounds of the corners (0, 0), (width, 0), (0, height), (width, height) under the matrix; the
  // rectangle's own position is not used.
  static Rectangle getBounds(const Rectangle& rectangle, const Matrix& transformationMatrix,
                             Rectangle* resultRect = nullptr);

 private:
  static double nextSuitableScaleFactor(double factor, bool up);
};

}  // namespace engine::utils
