#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/display/ImageDecoder.h"
#include "tests/support/PngWriter.h"

using platform::display::ImageDecoder;

TEST(ImageDecoderTest, DecodesPngWithStraightAlpha) {
  auto png = testsupport::makePng(2, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF});
  auto bitmap = ImageDecoder::decode(png.data(), png.size());
  ASSERT_EQ(bitmap->width(), 2);
  ASSERT_EQ(bitmap->height(), 2);
  EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bitmap->getPixel32(1, 0), 0x8000FF00u);
  EXPECT_EQ(bitmap->getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST(ImageDecoderTest, RefusesJunkAndTruncatedFiles) {
  auto png = testsupport::makePng(8, 8, 0xFF123456u);
  std::vector<std::uint8_t> junk = {'n', 'o', 'p', 'e'};
  EXPECT_THROW(ImageDecoder::decode(junk.data(), junk.size()), platform::IOError);
  EXPECT_THROW(ImageDecoder::decode(png.data(), 40), platform::IOError);
  EXPECT_THROW(ImageDecoder::decode(nullptr, 0), platform::IOError);
}

TEST(ImageDecoderTest, DecodesTheFirstFrameOfAGif) {
  // A 1 x 1 GIF with a two-colour table (red, black) whose only pixel is colour 0.
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                   0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  auto bitmap = ImageDecoder::decode(gif.data(), gif.size());
  EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFFFF0000u);
}
