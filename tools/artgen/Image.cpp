/*
 * Implements Image's pixel operations on premultiplied floats stored row by row in mPixels:
 * clipped blending, drawing one image over another, box downsampling, cropping, finding visible
 * bounds, outlining, tinting, and conversion to straight-alpha bytes. blend is the only clipped
 * write; draw and outlined go through it. at, cropped and downsampled index directly without
 * checks, so callers must keep coordinates inside the image.
 */
#include "Image.h"

#include <cmath>

namespace artgen {

Image::Image(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height) {}

// Writes outside the image are dropped silently, so shapes and labels may run off the edges.
void Image::blend(int x, int y, Rgba src) {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
  Rgba& d = at(x, y);
  d = over(d, src);
}

void Image::draw(const Image& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) blend(x + dx, y + dy, times(src.at(x, y), opacity));
  }
}

// Integer division drops leftover rows and columns. For example, 101 x 50 at factor 2 gives 50 x
// 25, and the last source column is ignored.
Image Image::downsampled(int factor) const {
  Image out(mWidth / factor, mHeight / factor);
  float k = 1.0f / static_cast<float>(factor * factor);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      Rgba sum;
      for (int j = 0; j < factor; ++j) {
        // Points at the start of a run of `factor` pixels in one source row; pixels within a row
        // are contiguous.
        const Rgba* row = &at(x * factor, y * factor + j);
        for (int i = 0; i < factor; ++i) {
          sum.r += row[i].r;
          sum.g += row[i].g;
          sum.b += row[i].b;
          sum.a += row[i].a;
        }
      }
      // Averaging premultiplied values weights each colour by its alpha, so transparent neighbours
      // lower coverage without pulling the colour towards black.
      out.at(x, y) = times(sum, k);
    }
  }
  return out;
}

// The box must lie inside the image, because nothing is clipped here.
Image Image::cropped(const PixelBox& box) const {
  Image out(box.width, box.height);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) out.at(x, y) = at(box.x + x, box.y + y);
  }
  return out;
}

PixelBox Image::opaqueBounds() const {
  int x0 = mWidth, y0 = mHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) {
      // alpha * 255 >= 0.5 is the same test as the alpha byte rounding to at least 1 in
      // toStraightRgba8.
      if (at(x, y).a * 255.0f >= 0.5f) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  // A fully transparent image yields a 1 x 1 box at the origin rather than an empty one.
  if (x1 < 0) return {0, 0, 1, 1};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Image::outlined(float radius, Rgba color) const {
  Image rim(mWidth, mHeight);
  // The search square extends past the radius to cover the anti-aliased edge. For example, radius
  // 2 gives r = ceil(2.5) = 3.
  int r = static_cast<int>(std::ceil(radius + 0.5f));
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) {
      float best = 0;
      for (int j = -r; j <= r; ++j) {
        int yy = y + j;
        if (yy < 0 || yy >= mHeight) continue;
        for (int i = -r; i <= r; ++i) {
          int xx = x + i;
          if (xx < 0 || xx >= mWidth) continue;
          float a = at(xx, yy).a;
          // w never exceeds 1, so a neighbour whose alpha is already no larger than best cannot
          // raise it.
          if (a <= best) continue;
          // The weight is 1 up to radius - 0.5 and 0 from radius + 0.5, linear in between. For
          // example, radius 2 and distance 2.2 give w = 0.3.
          float w = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(i * i + j * j)), 0.0f, 1.0f);
          best = std::max(best, a * w);
        }
      }
      rim.at(x, y) = times(color, best);
    }
  }
  // The original picture is composited over its rim.
  rim.draw(*this, 0, 0);
  return rim;
}

void Image::multiply(Rgba color) {
  for (Rgba& p : mPixels) p = {p.r * color.r, p.g * color.g, p.b * color.b, p.a * color.a};
}

std::vector<uint8_t> Image::toStraightRgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(mWidth) * mHeight * 4, 0);
  // known marks pixels whose RGB bytes already hold a colour.
  std::vector<uint8_t> known(static_cast<size_t>(mWidth) * mHeight, 0);
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) {
      const Rgba& p = at(x, y);
      size_t i = static_cast<size_t>(y) * mWidth + x;
      uint8_t a = q(p.a);
      // A pixel whose alpha rounds to 0 keeps all-zero bytes unless bleeding later fills its RGB.
      if (a == 0) continue;
      // Dividing by alpha un-premultiplies. Reaching this line means p.a >= 0.5 / 255, so the
      // divisor is never zero.
      out[i * 4 + 0] = q(p.r / p.a);
      out[i * 4 + 1] = q(p.g / p.a);
      out[i * 4 + 2] = q(p.b / p.a);
      out[i * 4 + 3] = a;
      known[i] = 1;
    }
  }
  // Two rounds of colour bleeding into the transparent border.
  for (int round = 0; round < 2; ++round) {
    // Writes go to a copy, so pixels filled in this round do not feed their neighbours until the
    // next round. Each round grows the coloured area by one ring, two rounds in total, and alpha
    // stays 0.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < mHeight; ++y) {
      for (int x = 0; x < mWidth; ++x) {
        size_t i = static_cast<size_t>(y) * mWidth + x;
        if (known[i]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int j = -1; j <= 1; ++j) {
          for (int k = -1; k <= 1; ++k) {
            int xx = x + k, yy = y + j;
            if (xx < 0 || yy < 0 || xx >= mWidth || yy >= mHeight) continue;
            size_t o = static_cast<size_t>(yy) * mWidth + xx;
            if (!known[o]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += out[o * 4 + c];
            ++n;
          }
        }
        if (n == 0) continue;
        // An integer average of the known 8-connected neighbours, truncated.
        for (int c = 0; c < 3; ++c) out[i * 4 + c] = static_cast<uint8_t>(sum[c] / n);
        next[i] = 1;
      }
    }
    known.swap(next);
  }
  return out;
}

}  // namespace artgen
