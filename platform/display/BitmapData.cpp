/*
 * Implements BitmapData's pixel operations on a row-major vector of straight ARGB values. Reads
 * and writes pass bounds checks that ignore outside coordinates, and every write keeps alpha at
 * 0xFF on an opaque bitmap, mostly through stored(). Blending in copyPixels with mergeAlpha and in
 * draw converts both pixels to premultiplied floats, composites source over destination, and
 * converts back. A disposed bitmap has an empty vector, so requireValid makes every later call
 * throw.
 */
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>

#include "platform/Errors.h"
#include "platform/Number.h"

namespace platform::display {
namespace {

// Premultiplied channels in 0..255 as floats, for blending and filtering.
struct Pm {
  float a = 0, r = 0, g = 0, b = 0;
};

// Scales each colour channel by alpha/255, so 0x80FF0000 gives a=128 and r=255*128/255=128.
Pm premultiply(std::uint32_t c) {
  float a = float(c >> 24);
  float k = a / 255.0f;
  return {a, float((c >> 16) & 0xff) * k, float((c >> 8) & 0xff) * k, float(c & 0xff) * k};
}

std::uint32_t unpremultiply(const Pm& p) {
  // A fully transparent result comes back as 0, and any colour it had is lost.
  if (p.a <= 0.0f) return 0;
  float k = 255.0f / p.a;
  // Rounds to the nearest value and clamps, so float drift past 255 cannot spill into the next
  // channel.
  auto ch = [](float v) { return std::uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
  return ch(p.a) << 24 | ch(p.r * k) << 16 | ch(p.g * k) << 8 | ch(p.b * k);
}

// src over dst, premultiplied.
Pm over(const Pm& s, const Pm& d) {
  // The destination survives in proportion to the source's remaining transparency. An opaque
  // source (a=255) gives k=0 and replaces the destination.
  float k = 1.0f - s.a / 255.0f;
  return {s.a + d.a * k, s.r + d.r * k, s.g + d.g * k, s.b + d.b * k};
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : mWidth(width), mHeight(height), mTransparent(transparent) {
  // The size is checked before allocation, and at most 8192 x 8192 the pixel count easily fits in
  // size_t.
  if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) throw ArgumentError("Invalid BitmapData.", 2015);
  // The fill goes through stored(), so an opaque bitmap filled with 0 becomes opaque black,
  // 0xFF000000.
  mPixels.assign(std::size_t(width) * std::size_t(height), stored(fillColor));
}

void BitmapData::requireValid() const {
  if (mPixels.empty()) throw ArgumentError("Invalid BitmapData.", 2015);
}

std::uint32_t BitmapData::stored(std::uint32_t argb) const { return mTransparent ? argb : (argb | 0xFF000000u); }

std::uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

std::uint32_t BitmapData::getPixel32(int x, int y) const {
  requireValid();
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
  return mPixels[std::size_t(y) * mWidth + x];
}

void BitmapData::setPixel(int x, int y, std::uint32_t color) {
  requireValid();
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
  std::uint32_t& p = mPixels[std::size_t(y) * mWidth + x];
  // Only the low 24 bits of color are used, and the pixel's existing alpha byte stays as it was.
  p = (p & 0xFF000000u) | (color & 0xFFFFFF);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t color) {
  requireValid();
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
  mPixels[std::size_t(y) * mWidth + x] = stored(color);
}

void BitmapData::fillRect(const geom::Rectangle& area, std::uint32_t color) {
  requireValid();
  // The edges are converted with toInt32 and clipped to the bitmap. For example, x=-5 and width=10
  // on a 4-wide bitmap fill columns 0 to 3.
  int x0 = std::max(0, toInt32(area.x)), y0 = std::max(0, toInt32(area.y));
  int x1 = std::min(mWidth, toInt32(area.x + area.width)), y1 = std::min(mHeight, toInt32(area.y + area.height));
  // Only the horizontal extent needs this check, because an empty vertical range simply skips the
  // loop.
  if (x1 <= x0) return;
  std::uint32_t value = stored(color);
  for (int y = y0; y < y1; ++y) std::fill_n(mPixels.begin() + std::ptrdiff_t(y) * mWidth + x0, x1 - x0, value);
}

void BitmapData::copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                            bool mergeAlpha) {
  requireValid();
  source.requireValid();
  // 64 bits, so that clipping values near the ends of the integer range cannot overflow.
  std::int64_t sx = toInt32(sourceRect.x), sy = toInt32(sourceRect.y);
  std::int64_t w = toInt32(sourceRect.width), h = toInt32(sourceRect.height);
  std::int64_t dx = toInt32(destPoint.x), dy = toInt32(destPoint.y);
  // Clip against the source, then the destination, moving both corners alike.
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  // The size is also limited by what remains of the source and of the destination past their
  // corners.
  w = std::min({w, std::int64_t(source.mWidth) - sx, std::int64_t(mWidth) - dx});
  h = std::min({h, std::int64_t(source.mHeight) - sy, std::int64_t(mHeight) - dy});
  if (w <= 0 || h <= 0) return;
  // A copy of a bitmap onto itself may overlap: work from a copy of the rows.
  std::vector<std::uint32_t> scratch;
  const std::uint32_t* from = source.mPixels.data();
  if (&source == this) {
    // Reading from the copy keeps the source rows from showing pixels that this call has already
    // written.
    scratch = mPixels;
    from = scratch.data();
  }
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* s = from + std::size_t(sy + y) * source.mWidth + sx;
    std::uint32_t* d = mPixels.data() + std::size_t(dy + y) * mWidth + dx;
    for (int x = 0; x < w; ++x) {
      // An opaque source is read with its alpha forced to 0xFF.
      std::uint32_t c = source.mTransparent ? s[x] : (s[x] | 0xFF000000u);
      if (mergeAlpha) {
        d[x] = stored(unpremultiply(over(premultiply(c), premultiply(d[x]))));
      } else if (mTransparent) {
        d[x] = c;
      } else {
        // An opaque destination receives the colour premultiplied by the source alpha, with alpha
        // set to 255. For example, 0x80FF0000 becomes 0xFF800000.
        Pm p = premultiply(c);
        p.a = 255.0f;
        d[x] = unpremultiply(p);
      }
    }
  }
}

void BitmapData::draw(const BitmapData& source, const geom::Matrix* matrix, bool smoothing) {
  requireValid();
  source.requireValid();
  // A null matrix means identity.
  geom::Matrix m = matrix ? *matrix : geom::Matrix();
  geom::Matrix inverse = m;
  inverse.invert();
  // A zero determinant draws nothing. The test is made on m, so the inverted copy goes unused in
  // that case.
  if (m.a * m.d - m.b * m.c == 0) return;
  // Destination area covered by the transformed source.
  double sw = source.mWidth, sh = source.mHeight;
  double xs[4], ys[4];
  // These are the four corners of the source, in source pixels.
  const double cx[4] = {0, sw, 0, sw}, cy[4] = {0, 0, sh, sh};
  for (int i = 0; i < 4; ++i) {
    geom::Point p = m.transformPoint({cx[i], cy[i]});
    xs[i] = p.x;
    ys[i] = p.y;
  }
  // Kept within the bitmap before converting, so a far or undefined corner never reaches an int cast.
  auto within = [](double v, int size) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, double(size)); };
  // The destination box is the floor and ceiling of the transformed corners' extent, clamped to
  // this bitmap.
  int x0 = int(std::floor(within(*std::min_element(xs, xs + 4), mWidth)));
  int y0 = int(std::floor(within(*std::min_element(ys, ys + 4), mHeight)));
  int x1 = int(std::ceil(within(*std::max_element(xs, xs + 4), mWidth)));
  int y1 = int(std::ceil(within(*std::max_element(ys, ys + 4), mHeight)));
  auto texel = [&](int x, int y) -> Pm {
    if (x < 0 || y < 0 || x >= source.mWidth || y >= source.mHeight) return {};
    std::uint32_t c = source.mPixels[std::size_t(y) * source.mWidth + x];
    return premultiply(source.mTransparent ? c : (c | 0xFF000000u));
  };
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Each destination pixel centre is mapped back into source space, and only centres that land
      // inside the source are drawn.
      geom::Point p = inverse.transformPoint({x + 0.5, y + 0.5});
      if (!(p.x >= 0 && p.y >= 0 && p.x < sw && p.y < sh)) continue;
      Pm s;
      if (smoothing) {
        // Subtracting 0.5 aligns the sample to texel centres. A point at 2.5 gives ix=2 and tx=0,
        // so that one texel is taken unweighted.
        double fx = p.x - 0.5, fy = p.y - 0.5;
        int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        float tx = float(fx - ix), ty = float(fy - iy);
        // Edge texels repeat outward so the border does not fade.
        auto at = [&](int xx, int yy) { return texel(std::clamp(xx, 0, source.mWidth - 1), std::clamp(yy, 0, source.mHeight - 1)); };
        Pm a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
        auto mix = [&](float va, float vb, float vc, float vd) {
          // Blends horizontally within each row, then vertically between the two rows.
          return (va * (1 - tx) + vb * tx) * (1 - ty) + (vc * (1 - tx) + vd * tx) * ty;
        };
        s = {mix(a.a, b.a, c.a, d.a), mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b)};
      } else {
        // The point is non-negative here, so truncating it equals flooring it and picks the texel
        // that contains it.
        s = texel(int(p.x), int(p.y));
      }
      std::uint32_t& dst = mPixels[std::size_t(y) * mWidth + x];
      // The sample is drawn over the existing pixel, and stored() keeps an opaque destination at
      // alpha 0xFF.
      dst = stored(unpremultiply(over(s, premultiply(dst))));
    }
  }
}

void BitmapData::dispose() {
  // Empties the vector and zeroes the size, so requireValid throws on any later use.
  mPixels = {};
  mWidth = mHeight = 0;
}

}  // namespace platform::display
