/*
 * Implements the blur and drop-shadow effects on straight-alpha ARGB pixels by running separable
 * box blurs over planes of one byte per pixel. blurAlpha copies a plane into floats, runs a
 * horizontal then a vertical box pass for each quality step and writes back clamped bytes.
 * BlurFilter splits the picture into an alpha plane and three premultiplied colour planes, blurs
 * each and divides the alpha back out. DropShadowFilter builds an offset copy of the alpha
 * channel, blurs it and composites a solid colour under the original pixels.
 */
#include "platform/filters/BitmapFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/BitmapData.h"

namespace platform::filters {

namespace {
// One box pass along rows (step 1) or columns (step width) with the given radius.
void boxPass(std::vector<float>& v, int width, int height, int radius, bool horizontal) {
  // A radius of 0 leaves the plane untouched; blurAlpha gives radius 0 for any blur below 2.
  if (radius <= 0) return;
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  // Results go to a scratch line and are written back only at the end, because the sliding sum
  // must subtract original samples, not blurred ones.
  std::vector<float> line(static_cast<std::size_t>(length));
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> float& {
      return horizontal ? v[std::size_t(l) * width + i] : v[std::size_t(i) * width + l];
    };
    float sum = 0;
    // Seeds the window for position 0; samples outside the line count as 0, so edges fade. Radius
    // 1 on the line [90, 90, 90] starts with sum 180 and outputs 60.
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? at(i) : 0;
    for (int i = 0; i < length; ++i) {
      line[std::size_t(i)] = sum / float(2 * radius + 1);
      // Slides the window one step. Continuing the example, i = 0 adds sample 2 (sum 270, next
      // output 90), then i = 1 drops sample 0 (sum 180, last output 60).
      int out = i - radius, in = i + radius + 1;
      if (out >= 0) sum -= at(out);
      if (in < length) sum += at(in);
    }
    for (int i = 0; i < length; ++i) at(i) = line[std::size_t(i)];
  }
}
}  // namespace

void BitmapFilter::blurAlpha(std::uint8_t* alpha, int width, int height, double blurX, double blurY, int quality) {
  std::vector<float> v(alpha, alpha + std::size_t(width) * height);
  // Radius is half the blur amount rounded down, and negative amounts become 0: blur 4 gives
  // radius 2 (a 5-pixel window), blur 3 gives radius 1.
  int rx = int(std::max(0.0, std::floor(blurX / 2))), ry = int(std::max(0.0, std::floor(blurY / 2)));
  // Repeated box passes smooth the result; quality is clamped to 1..3, so 0 or a negative value
  // still runs one pass.
  for (int q = 0; q < std::clamp(quality, 1, 3); ++q) {
    boxPass(v, width, height, rx, true);
    boxPass(v, width, height, ry, false);
  }
  for (std::size_t i = 0; i < v.size(); ++i) alpha[i] = std::uint8_t(std::clamp(v[i], 0.0f, 255.0f));
}

void BlurFilter::apply(display::BitmapData& image) const {
  const int w = image.width(), h = image.height();
  std::uint32_t* px = image.pixels();
  // Blur premultiplied channels so transparent pixels do not darken the edges.
  std::vector<std::uint8_t> channel(std::size_t(w) * h);
  std::vector<std::vector<std::uint8_t>> blurred;
  // Alpha (shift 24) comes first, so blurred[0] is alpha and blurred[1..3] are red, green and
  // blue, the order the recombining loop reads. The same buffer is reused, and push_back stores a
  // copy of it.
  for (int shift : {24, 16, 8, 0}) {
    for (std::size_t i = 0; i < channel.size(); ++i) {
      std::uint32_t a = px[i] >> 24, c = (px[i] >> shift) & 0xFF;
      // Integer premultiply: colour 200 at alpha 128 gives 100.
      channel[i] = std::uint8_t(shift == 24 ? a : c * a / 255);
    }
    blurAlpha(channel.data(), w, h, mBlurX, mBlurY, mQuality);
    blurred.push_back(channel);
  }
  for (std::size_t i = 0; i < channel.size(); ++i) {
    std::uint32_t a = blurred[0][i];
    // Undoes the premultiply: 100 at alpha 128 gives 199. The result is capped at 255, and fully
    // transparent pixels get colour 0.
    auto un = [&](std::uint32_t c) { return a ? std::min<std::uint32_t>(255, c * 255 / a) : 0; };
    px[i] = a << 24 | un(blurred[1][i]) << 16 | un(blurred[2][i]) << 8 | un(blurred[3][i]);
  }
}

void DropShadowFilter::apply(display::BitmapData& image) const {
  const int w = image.width(), h = image.height();
  std::uint32_t* px = image.pixels();
  const double radians = mAngle * M_PI / 180;
  // The offset is rounded to whole pixels: distance 4 at 45 degrees gives dx = dy = 3.
  const int dx = int(std::lround(mDistance * std::cos(radians))), dy = int(std::lround(mDistance * std::sin(radians)));
  std::vector<std::uint8_t> shadow(std::size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each mask pixel takes the alpha of the pixel dx, dy back, so the shadow moves by (dx, dy);
      // pixels whose source lies off the image stay 0.
      int sx = x - dx, sy = y - dy;
      if (sx >= 0 && sy >= 0 && sx < w && sy < h) shadow[std::size_t(y) * w + x] = std::uint8_t(px[std::size_t(sy) * w + sx] >> 24);
    }
  blurAlpha(shadow.data(), w, h, mBlurX, mBlurY, mQuality);
  const double r = (mColor >> 16) & 0xFF, g = (mColor >> 8) & 0xFF, b = mColor & 0xFF;
  for (std::size_t i = 0; i < shadow.size(); ++i) {
    // Shadow opacity is the blurred mask times strength, capped at 1, then times the filter alpha
    // clamped to 0..1: mask 128 with strength 2 gives 1.
    double sa = std::min(1.0, shadow[i] / 255.0 * mStrength) * std::clamp(mAlpha, 0.0, 1.0);
    double fa = (px[i] >> 24) / 255.0;
    // Source-over with the picture in front: front alpha 0.5 over shadow alpha 1 gives 1.
    double oa = fa + sa * (1 - fa);
    // Where both are transparent the pixel becomes 0, which also keeps mix from dividing by zero.
    if (oa <= 0) {
      px[i] = 0;
      continue;
    }
    // Weights each colour by its share of coverage, then divides by the combined alpha to return
    // straight-alpha values.
    auto mix = [&](double front, double back) { return std::uint32_t(std::lround((front * fa + back * sa * (1 - fa)) / oa)); };
    px[i] = std::uint32_t(std::lround(oa * 255)) << 24 | mix((px[i] >> 16) & 0xFF, r) << 16 |
            mix((px[i] >> 8) & 0xFF, g) << 8 | mix(px[i] & 0xFF, b);
  }
}

}  // namespace platform::filters
