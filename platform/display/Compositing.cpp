/*
 * Straight-alpha compositing of a flat colour onto ARGB pixels, which fillBlended applies pixel by
 * pixel across a rectangle clipped to the bitmap.
 */
#include "platform/display/Compositing.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapData.h"

namespace platform::display {

uint32_t blendOver(uint32_t dst, uint32_t rgb, double alpha) {
  if (alpha <= 0) return dst;
  const double da = ((dst >> 24) & 0xff) / 255.0;
  // Output alpha follows the over rule. Opacity 0.5 over an opaque pixel gives oa=1, and over a
  // clear pixel gives 0.5.
  const double oa = alpha + da * (1 - alpha);
  if (oa <= 0) return 0;
  auto channel = [&](int shift) {
    const double s = ((rgb >> shift) & 0xff), d = ((dst >> shift) & 0xff);
    // Each channel is the alpha-weighted mix divided by oa, so the result stays unpremultiplied.
    return static_cast<uint32_t>(std::lround((s * alpha + d * da * (1 - alpha)) / oa));
  };
  return (static_cast<uint32_t>(std::lround(oa * 255.0)) << 24) | (channel(16) << 16) | (channel(8) << 8) |
         channel(0);
}

void fillBlended(BitmapData& canvas, int left, int top, int right, int bottom, uint32_t rgb, double alpha) {
  // Clipped to the bitmap, and an empty or inverted range simply skips the loops.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, canvas.width());
  bottom = std::min(bottom, canvas.height());
  uint32_t* pixels = canvas.pixels();
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint32_t& p = pixels[static_cast<size_t>(y) * canvas.width() + x];
      p = blendOver(p, rgb, alpha);
    }
}

}  // namespace platform::display
