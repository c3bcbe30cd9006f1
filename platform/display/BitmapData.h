#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

// A picture in memory: 32-bit ARGB pixels, top row first, colours not premultiplied. A bitmap that
// is not transparent keeps every alpha at 0xFF. Coordinates outside the picture are ignored by the
// setters and read as 0.
class BitmapData : public Object {
 public:
  static constexpr int MAX_SIZE = 8192;

  // Throws ArgumentError "Invalid BitmapData." for a size below 1 or above MAX_SIZE.
  BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  bool transparent() const { return mTransparent; }
  geom::Rectangle rect() const { return {0, 0, double(mWidth), double(mHeight)}; }

  // Colour without alpha (0xRRGGBB).
  std::uint32_t getPixel(int x, int y) const;
  std::uint32_t getPixel32(int x, int y) const;
  // Sets the colour and keeps the pixel's alpha.
  void setPixel(int x, int y, std::uint32_t color);
  void setPixel32(int x, int y, std::uint32_t color);
  void fillRect(const geom::Rectangle& area, std::uint32_t color);
  // Copies a region of `source` to destPoint. With mergeAlpha the source is drawn over the pixels
  // there; otherwise it replaces them (a bitmap that is not transparent receives the colours as if
  // drawn over black).
  void copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                  bool mergeAlpha = false);
  // Draws `source` over this bitmap through `matrix` (identity when null); with smoothing the source
  // is sampled bilinearly, otherwise by the nearest pixel.
  void draw(const BitmapData& source, const geom::Matrix* matrix = nullptr, bool smoothing = false);
  // Frees the pixels; the bitmap reads as 0 x 0 afterwards and refuses further use.
  void dispose();

  // Direct pixel access: width × height ARGB values, row by row from the top.
  std::uint32_t* pixels() { return mPixels.data(); }
  const std::uint32_t* pixels() const { return mPixels.data(); }

  std::string className() const override { return "platform.display::BitmapData"; }

 private:
  void requireValid() const;
  std::uint32_t stored(std::uint32_t argb) const;

  int mWidth;
  int mHeight;
  bool mTransparent;
  std::vector<std::uint32_t> mPixels;
};

}  // namespace platform::display
