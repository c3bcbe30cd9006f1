/*
 * Draws the bitmap's pixels through a matrix, applying the given opacity to a private copy so the
 * shared bitmap data stays unchanged.
 */
#include "platform/display/Bitmap.h"

#include "platform/display/Compositing.h"

namespace platform::display {

void Bitmap::drawInto(BitmapData& canvas, const geom::Matrix& matrix, double alpha) const {
  if (!mBitmapData) return;
  BitmapData faded(mBitmapData->width(), mBitmapData->height(), true, 0);
  faded.copyPixels(*mBitmapData, mBitmapData->rect(), geom::Point(0, 0));
  if (alpha < 1.0) {
    for (int i = 0; i < faded.width() * faded.height(); ++i) {
      uint32_t& p = faded.pixels()[i];
      // The scaled alpha is truncated, so alpha 0xFF at opacity 0.5 becomes 127.
      const uint32_t a = static_cast<uint32_t>(((p >> 24) & 0xff) * alpha);
      p = (a << 24) | (p & 0xffffff);
    }
  }
  canvas.draw(faded, &matrix, true);
}

}  // namespace platform::display
