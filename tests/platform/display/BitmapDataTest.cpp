/*
 * Checks BitmapData pixel access, the clipping of fills and copies, drawing through a matrix, the
 * size limits and disposal, and PNGWriter output, both byte by byte and by decoding it back.
 * Transparent bitmaps keep whatever alpha is written. Opaque ones force alpha to 0xFF and store
 * copied colour as if it were drawn over black.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Errors.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ImageDecoder.h"
#include "platform/display/PNGWriter.h"


using platform::display::BitmapData;
using platform::display::PNGWriter;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

TEST(BitmapData, PixelsKeepAlphaOnlyWhenTransparent) {
  BitmapData clear(4, 3, true, 0x00000000);
  EXPECT_EQ(clear.width(), 4);
  EXPECT_EQ(clear.height(), 3);
  EXPECT_TRUE(clear.rect().equals(Rectangle(0, 0, 4, 3)));
  clear.setPixel32(1, 2, 0x80FF0000);
  EXPECT_EQ(clear.getPixel32(1, 2), 0x80FF0000u);
  // getPixel drops the alpha and returns only the RGB part.
  EXPECT_EQ(clear.getPixel(1, 2), 0xFF0000u);
  clear.setPixel(1, 2, 0x00FF00);  // colour changes, alpha stays
  EXPECT_EQ(clear.getPixel32(1, 2), 0x8000FF00u);
  clear.setPixel32(9, 9, 0xFFFFFFFF);  // outside: ignored
  // Reads outside the bitmap return 0, both past its size and at negative coordinates.
  EXPECT_EQ(clear.getPixel32(9, 9), 0u);
  EXPECT_EQ(clear.getPixel32(-1, 0), 0u);

  BitmapData opaque(2, 2, false, 0x00123456);
  // An opaque bitmap stores alpha 0xFF even when it was filled with alpha 0.
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
  opaque.setPixel32(1, 1, 0x10ABCDEF);
  EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFABCDEFu);
}

TEST(BitmapData, FillRectAndCopyPixelsClipToBothBitmaps) {
  BitmapData a(8, 8, true, 0);
  // The rectangle spans x -2..2 and y 6..16. Clipped to the 8x8 bitmap it covers only x 0..1 and y
  // 6..7, and the four checks probe it from each side.
  a.fillRect(Rectangle(-2, 6, 4, 10), 0xFF0000FF);
  EXPECT_EQ(a.getPixel32(0, 7), 0xFF0000FFu);
  EXPECT_EQ(a.getPixel32(1, 6), 0xFF0000FFu);
  EXPECT_EQ(a.getPixel32(2, 6), 0u);
  EXPECT_EQ(a.getPixel32(0, 5), 0u);

  BitmapData src(3, 3, true, 0x80FF0000);
  BitmapData dst(4, 4, true, 0xFF00FF00);
  // With the 3x3 source placed at (2, -1), only columns 2..3 and rows 0..1 of the destination
  // change; the source's top row and its third column fall outside.
  dst.copyPixels(src, src.rect(), Point(2, -1));
  EXPECT_EQ(dst.getPixel32(2, 0), 0x80FF0000u);  // replaced, alpha included
  EXPECT_EQ(dst.getPixel32(3, 1), 0x80FF0000u);
  EXPECT_EQ(dst.getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.getPixel32(2, 2), 0xFF00FF00u);
  // Merged: half red over green.
  BitmapData merged(1, 1, true, 0xFF00FF00);
  merged.copyPixels(src, Rectangle(0, 0, 1, 1), Point(0, 0), true);
  std::uint32_t m = merged.getPixel32(0, 0);
  EXPECT_EQ(m >> 24, 0xFFu);
  // Red at alpha 0x80 over opaque green gives red of about 255 * 128/255 = 128 and green of about
  // 255 * (1 - 128/255) = 127, with alpha still 0xFF.
  EXPECT_NEAR(double((m >> 16) & 0xff), 128, 1);
  EXPECT_NEAR(double((m >> 8) & 0xff), 127, 1);
  // Into an opaque bitmap the colour lands as if over black.
  BitmapData opaque(1, 1, false, 0);
  opaque.copyPixels(src, Rectangle(0, 0, 1, 1), Point(0, 0));
  // Red 255 at alpha 128 over black comes out at about 128.
  EXPECT_NEAR(double((opaque.getPixel32(0, 0) >> 16) & 0xff), 128, 1);
  // Copying a bitmap onto itself with overlap reads the original pixels.
  BitmapData row(4, 1, true, 0);
  for (int x = 0; x < 4; ++x) row.setPixel32(x, 0, 0xFF000000u | std::uint32_t(x));
  // Each pixel x holds blue value x. Shifting columns 0..2 right by one must leave column 3 with
  // the original value 2, not a value already overwritten by the same copy.
  row.copyPixels(row, Rectangle(0, 0, 3, 1), Point(1, 0));
  EXPECT_EQ(row.getPixel32(3, 0), 0xFF000002u);
}

// Rectangles at the ends of the integer range clip to nothing instead of overflowing.
TEST(BitmapData, CopyPixelsFromFarOutsideCopiesNothing) {
  BitmapData src(4, 4, true, 0xFFFF0000);
  BitmapData dst(4, 4, true, 0xFF00FF00);
  // Each call puts one coordinate or size at an end of the int range: a source x at the lowest
  // value, a width at it, a destination at the highest x and the lowest y, and a fill starting at
  // the highest x.
  const double lowest = -2147483648.0;
  dst.copyPixels(src, Rectangle(lowest, 0, 10, 4), Point(0, 0));
  dst.copyPixels(src, Rectangle(-5, 0, lowest, 4), Point(0, 0));
  dst.copyPixels(src, Rectangle(0, 0, 4, 4), Point(2147483647.0, lowest));
  dst.fillRect(Rectangle(2147483647.0, 0, 10, 4), 0xFF0000FF);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.getPixel32(x, y), 0xFF00FF00u) << x << "," << y;
  }
}

TEST(BitmapData, DrawScalesThroughAMatrix) {
  BitmapData src(4, 4, true, 0xFFFF0000);
  src.fillRect(Rectangle(2, 0, 2, 4), 0xFF0000FF);
  BitmapData half(2, 2, true, 0);
  Matrix m(0.5, 0, 0, 0.5, 0, 0);
  // Scaling 4x4 down to 2x2 with smoothing: pixel 0 samples only the red left half and pixel 1
  // only the blue right half, and each stays pure because both halves are two columns wide.
  half.draw(src, &m, true);
  EXPECT_EQ(half.getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(half.getPixel32(1, 1), 0xFF0000FFu);
  // Drawn over existing pixels; outside the source nothing changes.
  BitmapData canvas(8, 8, true, 0xFF00FF00);
  Matrix shift(1, 0, 0, 1, 4, 4);
  // Translated by (4, 4), the 4x4 source covers 4..7 on both axes, so (3, 3) keeps the green
  // background.
  canvas.draw(src, &shift);
  EXPECT_EQ(canvas.getPixel32(3, 3), 0xFF00FF00u);
  EXPECT_EQ(canvas.getPixel32(4, 4), 0xFFFF0000u);
  EXPECT_EQ(canvas.getPixel32(7, 7), 0xFF0000FFu);
}

TEST(BitmapData, InvalidSizesAndDisposal) {
  EXPECT_THROW(BitmapData(0, 4), platform::ArgumentError);
  EXPECT_THROW(BitmapData(4, BitmapData::MAX_SIZE + 1), platform::ArgumentError);
  BitmapData b(2, 2);
  EXPECT_EQ(b.getPixel32(0, 0), 0xFFFFFFFFu);  // default fill
  b.dispose();
  // After dispose the bitmap reports a size of 0, and each further use tested here throws
  // ArgumentError.
  EXPECT_EQ(b.width(), 0);
  EXPECT_THROW(b.getPixel32(0, 0), platform::ArgumentError);
  EXPECT_THROW(PNGWriter::encode(b), platform::ArgumentError);
}

TEST(PNGWriter, WritesAPngOfTheBitmap) {
  BitmapData b(3, 2, true, 0x00000000);
  b.setPixel32(0, 0, 0xFFFF0000);
  auto path = std::filesystem::temp_directory_path() / "drifton_png_test.png";
  PNGWriter::write(b, path.string());
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  // 33 bytes cover the 8-byte signature and the whole IHDR chunk: its length, its type, 13 data
  // bytes and the CRC.
  ASSERT_GT(file.size(), 33u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, file.begin()));
  // Bytes 8..11 hold the IHDR length, 12..15 its type, 16..19 the big-endian width and 20..23 the
  // height, so bytes 19 and 23 are their low bytes.
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
  EXPECT_EQ(file[19], 3);   // width
  EXPECT_EQ(file[23], 2);   // height
  EXPECT_EQ(file[24], 8);   // bits per channel
  EXPECT_EQ(file[25], 6);   // RGBA
  // A bitmap that is not transparent is written as colour type 2, with no alpha channel.
  EXPECT_EQ(PNGWriter::encode(BitmapData(2, 2, false, 0x123456))[25], 2);  // RGB
  // What the decoder reads back is the bitmap, alpha included.
  b.setPixel32(2, 1, 0x8000FF00);
  auto png = PNGWriter::encode(b);
  auto decoded = platform::display::ImageDecoder::decode(png.data(), png.size());
  ASSERT_EQ(decoded->width(), 3);
  ASSERT_EQ(decoded->height(), 2);
  for (int y = 0; y < 2; ++y) {
    // Exact equality shows that the round trip keeps straight alpha, including the
    // half-transparent green pixel.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(decoded->getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;
  }
  // A path inside a directory that does not exist makes the write fail with IOError.
  EXPECT_THROW(PNGWriter::write(b, "/nonexistent-dir/x.png"), platform::IOError);
}
