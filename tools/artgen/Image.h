#pragma once
#include <cstdint>
#include <vector>

#include "Color.h"

namespace artgen {

struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// A picture in premultiplied float pixels.
class Image {
 public:
  Image() = default;
  Image(int width, int height);

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  bool empty() const { return mWidth == 0 || mHeight == 0; }

  Rgba& at(int x, int y) { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
  const Rgba& at(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
  void blend(int x, int y, Rgba src);

  // Draws src over this image with its top-left corner at (dx, dy); opacity scales it.
  void draw(const Image& src, int dx, int dy, float opacity = 1.0f);
  // The average of each factor x factor block.
  Image downsampled(int factor) const;
  Image cropped(const PixelBox& box) const;
  // The smallest box holding every pixel that stays visible at 8 bits.
  PixelBox opaqueBounds() const;
  // Adds a dark rim of the given radius in pixels behind the picture.
  Image outlined(float radius, Rgba color) const;
  // Multiplies every pixel by the colour (a tint, as the engine's image colour does).
  void multiply(Rgba color);

  // Straight-alpha 8-bit RGBA; transparent pixels take the colour of a nearby visible one so filtering
  // never pulls in black.
  std::vector<uint8_t> toStraightRgba8() const;

 private:
  int mWidth = 0, mHeight = 0;
  std::vector<Rgba> mPixels;
};

}  // namespace artgen
