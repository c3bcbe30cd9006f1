/*
 * Implements rectangle arithmetic on x, y, width and height, and passes each result through
 * deliver, which returns it and also copies it into the optional result rectangle. fit takes a
 * scale factor from the two axis ratios and, for pixel-perfect output, snaps it with
 * nextSuitableScaleFactor to a whole number or to 1/n. getBounds maps the four corners with
 * MatrixUtil's 2D transform and keeps their extremes.
 */
#include "engine/scene/RectangleUtil.h"

#include <cmath>
#include <limits>

#include "engine/scene/AbstractClassError.h"
#include "engine/scene/MatrixUtil.h"
#include "engine/scene/ScaleMode.h"
#include "platform/Errors.h"
#include "platform/Variant.h"

namespace engine::utils {

using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {
// The next whole divisor; above 2^53, where adding 1 changes nothing, the next representable one.
double nextDivisor(double divisor) {
  // The sum can round back to the divisor itself; nextafter then still moves forward, so the loops
  // below keep advancing.
  double next = divisor + 1;
  return next > divisor ? next : std::nextafter(divisor, std::numeric_limits<double>::infinity());
}

// Shared tail of every operation that has a result rectangle.
Rectangle deliver(const Rectangle& r, Rectangle* resultRect) {
  if (resultRect) resultRect->copyFrom(r);
  return r;
}
}  // namespace

RectangleUtil::RectangleUtil() { throw errors::AbstractClassError(); }

Rectangle RectangleUtil::intersect(const Rectangle& rect1, const Rectangle& rect2, Rectangle* resultRect) {
  double left = rect1.x > rect2.x ? rect1.x : rect2.x;
  double right = rect1.right() < rect2.right() ? rect1.right() : rect2.right();
  double top = rect1.y > rect2.y ? rect1.y : rect2.y;
  double bottom = rect1.bottom() < rect2.bottom() ? rect1.bottom() : rect2.bottom();
  // The test is strict: equal edges give a zero-size rectangle, and only a real gap gives the
  // empty one.
  if (left > right || top > bottom) return deliver(Rectangle(), resultRect);
  return deliver(Rectangle(left, top, right - left, bottom - top), resultRect);
}

Rectangle RectangleUtil::fit(const Rectangle& rectangle, const Rectangle& into, std::string_view scaleMode,
                             bool pixelPerfect, Rectangle* resultRect) {
  if (!ScaleMode::isValid(scaleMode)) throw platform::ArgumentError("Invalid scaleMode: " + std::string(scaleMode));
  double factorX = into.width / rectangle.width;
  double factorY = into.height / rectangle.height;
  // Stays 1 for NONE, which keeps the size and only centres.
  double factor = 1.0;
  if (scaleMode == ScaleMode::SHOW_ALL) {
    // For 100×50 fitted into 300×300, factorX is 3 and factorY 6: SHOW_ALL takes 3 (300×150),
    // NO_BORDER takes 6 (600×300).
    factor = factorX < factorY ? factorX : factorY;
    if (pixelPerfect) factor = nextSuitableScaleFactor(factor, false);
  } else if (scaleMode == ScaleMode::NO_BORDER) {
    factor = factorX > factorY ? factorX : factorY;
    if (pixelPerfect) factor = nextSuitableScaleFactor(factor, true);
  }
  double width = rectangle.width * factor;
  double height = rectangle.height * factor;
  // Centring: 300×150 in 300×300 at the origin gives y = 75; a NO_BORDER result larger than `into`
  // gets negative offsets.
  return deliver(Rectangle(into.x + (into.width - width) / 2, into.y + (into.height - height) / 2, width, height),
                 resultRect);
}

double RectangleUtil::nextSuitableScaleFactor(double factor, bool up) {
  // A NaN factor, as from 0/0, snaps to 1.
  if (std::isnan(factor)) return 1;
  // A factor of zero or below has no 1/n near it: searching for one would never end.
  if (factor <= 0)
    throw platform::ArgumentError("Scale factor must be positive: " + platform::numberToString(factor));
  if (up) {
    // At 0.5 and above, rounding up gives a whole number: 0.5 becomes 1 and 1.2 becomes 2.
    if (factor >= 0.5) return std::ceil(factor);
    // The search below starts close to its answer; starting lower gives the same result, only slower.
    double divisor = std::max(1.0, std::floor(1.0 / factor) - 2);
    while (1.0 / nextDivisor(divisor) > factor) divisor = nextDivisor(divisor);
    return 1.0 / divisor;
  }
  // Rounding down from 1 or above: 1.7 becomes 1.
  if (factor >= 1) return std::floor(factor);
  // For 0.3 the start is 1; the loop steps past 1, 1/2 and 1/3 and returns 1/4, the largest 1/n
  // not above the factor.
  double divisor = std::max(1.0, std::floor(1.0 / factor) - 2);
  while (1.0 / divisor > factor) divisor = nextDivisor(divisor);
  return 1.0 / divisor;
}

void RectangleUtil::normalize(Rectangle& rect) {
  // Width -10 at x 5 becomes width 10 at x -5, which covers the same span from -5 to 5.
  if (rect.width < 0) {
    rect.width = -rect.width;
    rect.x -= rect.width;
  }
  if (rect.height < 0) {
    rect.height = -rect.height;
    rect.y -= rect.height;
  }
}

Rectangle RectangleUtil::getBounds(const Rectangle& rectangle, const Matrix& transformationMatrix,
                                   Rectangle* resultRect) {
  // Unit corners, scaled by the width and height inside the loop.
  static const Point kPositions[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  constexpr double kMax = std::numeric_limits<double>::max();
  // Starting at the extremes lets the first corner set all four limits.
  double minX = kMax, maxX = -kMax, minY = kMax, maxY = -kMax;
  for (const Point& p : kPositions) {
    Point t = MatrixUtil::transformCoords(transformationMatrix, p.x * rectangle.width, p.y * rectangle.height);
    if (minX > t.x) minX = t.x;
    if (maxX < t.x) maxX = t.x;
    if (minY > t.y) minY = t.y;
    if (maxY < t.y) maxY = t.y;
  }
  return deliver(Rectangle(minX, minY, maxX - minX, maxY - minY), resultRect);
}

}  // namespace engine::utils
