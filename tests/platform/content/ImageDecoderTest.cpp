#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/Errors.h"
#include "platform/display/ImageDecoder.h"
#include "tests/support/GLFixture.h"
#include "tests/support/PngWriter.h"

using platform::display::ImageDecoder;

namespace {

// The pictures of the decoder's fuzzing corpus double as fixtures.
std::vector<std::uint8_t> seed(const std::string& name) {
  std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/fuzz/corpus/Image/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string decodeError(const std::vector<std::uint8_t>& bytes, int maxSide = platform::display::BitmapData::MAX_SIZE) {
  try {
    ImageDecoder::decode(bytes.data(), bytes.size(), maxSide);
  } catch (const platform::IOError& e) {
    return e.what();
  }
  return "decoded";
}

}  // namespace

TEST(ImageDecoderTest, DecodesPngWithStraightAlpha) {
  auto png = testsupport::makePng(2, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF});
  auto bitmap = ImageDecoder::decode(png.data(), png.size());
  ASSERT_EQ(bitmap->width(), 2);
  ASSERT_EQ(bitmap->height(), 2);
  EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bitmap->getPixel32(1, 0), 0x8000FF00u);
  EXPECT_EQ(bitmap->getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST(ImageDecoderTest, DecodesEveryKindOfSeedPicture) {
  struct Case {
    const char* file;
    int width, height, x;
    std::uint32_t argb;
  };
  const Case cases[] = {
      {"palette.png", 4, 1, 1, 0x8000FF00},          // palette entry with a transparency value
      {"palette.png", 4, 1, 3, 0x00090909},          // fully transparent entry keeps its colour
      {"gray16-interlaced.png", 1, 1, 0, 0xFF808080},  // 16-bit grey, interlaced
      {"baseline.jpg", 16, 8, 0, 0xFFFF0000},
      {"baseline.jpg", 16, 8, 15, 0xFF0000FF},
      {"progressive.jpg", 16, 8, 15, 0xFF0000FF},
      {"cmyk.jpg", 8, 8, 0, 0xFFFF0000},               // inverted CMYK, APP14
      {"first-frame.gif", 1, 1, 0, 0xFFFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto bytes = seed(c.file);
    auto bitmap = ImageDecoder::decode(bytes.data(), bytes.size());
    ASSERT_EQ(bitmap->width(), c.width);
    ASSERT_EQ(bitmap->height(), c.height);
    EXPECT_TRUE(testsupport::colorNear(bitmap->getPixel32(c.x, 0), c.argb, 3));
  }
}

TEST(ImageDecoderTest, RefusesJunkAndTruncatedFiles) {
  auto png = testsupport::makePng(8, 8, 0xFF123456u);
  std::vector<std::uint8_t> junk = {'n', 'o', 'p', 'e'};
  EXPECT_EQ(decodeError(junk), "Error #2124: Loaded file is an unknown type. unknown image type");
  EXPECT_THROW(ImageDecoder::decode(png.data(), 40), platform::IOError);
  EXPECT_THROW(ImageDecoder::decode(nullptr, 0), platform::IOError);
  auto gif = seed("first-frame.gif");
  gif.resize(gif.size() - 6);
  EXPECT_NE(decodeError(gif), "decoded");
}

TEST(ImageDecoderTest, DamagedJpegsGiveADecodeError) {
  // A Huffman table declaring more codes than a table holds.
  const std::vector<std::uint8_t> nineBytes = {0xff, 0xd8, 0xff, 0xc4, 0xd6, 0x00, 0x00, 0xc4, 0xd6};
  const auto progressive = seed("progressive.jpg");
  ASSERT_GT(progressive.size(), 0x107u);
  // Without the Huffman table that the second scan needs.
  auto noTable = progressive;
  ASSERT_EQ(noTable[0xf1], 0xff);
  ASSERT_EQ(noTable[0xf2], 0xc4);
  noTable.erase(noTable.begin() + 0xf1, noTable.begin() + 0x107);
  // Scans out of order: a refinement scan before the first scan of the DC coefficients.
  auto outOfOrder = progressive;
  ASSERT_EQ(outOfOrder[0xde + 1], 0xda);
  outOfOrder[0xde + 13] = 0x10;  // the first scan claims to refine a bit (Ah = 1)
  auto cut = progressive;
  cut.resize(cut.size() / 2);
  for (const auto* damaged : std::vector<const std::vector<std::uint8_t>*>{&nineBytes, &noTable, &outOfOrder, &cut}) {
    const std::string error = decodeError(*damaged);
    EXPECT_TRUE(error.starts_with("Error #2124: Loaded file is an unknown type. ") ||
                error.starts_with("Image could not be decoded: "))
        << error;
  }
}

TEST(ImageDecoderTest, DeclaredSizesPastTheLimitAreRefusedBeforeDecoding) {
  // Headers alone, each claiming a picture wider than a bitmap may be.
  auto png = testsupport::makePng(1, 1, 0xFFFFFFFFu);
  png[16] = 0x7F;  // width 0x7F000001
  std::vector<std::uint8_t> gif = seed("first-frame.gif");
  gif[6] = 0xFF, gif[7] = 0xFF;  // screen width 65535
  std::vector<std::uint8_t> jpeg = seed("baseline.jpg");
  ASSERT_EQ(jpeg[0x9e + 1], 0xc0);
  jpeg[0x9e + 7] = 0x40;  // frame width 16384 and more
  EXPECT_EQ(decodeError(png), "Image of 2130706433 x 1 pixels is too large");
  EXPECT_EQ(decodeError(gif), "Image of 65535 x 1 pixels is too large");
  EXPECT_TRUE(decodeError(jpeg).ends_with("pixels is too large")) << decodeError(jpeg);
}

TEST(ImageDecoderTest, TheCallersLimitRefusesAPictureByItsHeader) {
  // Small files declaring 8192 x 8192, a size a bitmap may have: a 1 x 1 GIF frame on that screen would
  // decode, the PNG and JPEG would fail on their data, each after taking 256 MB and more.
  for (const char* file : {"declares-8192.png", "declares-8192.gif", "declares-8192.jpg"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(decodeError(seed(file), 2048), "Image of 8192 x 8192 pixels is too large");
  }
  // Both sides of the limit.
  std::vector<std::uint8_t> wide = seed("first-frame.gif");
  wide[6] = 0x00, wide[7] = 0x08;  // screen width 2048
  EXPECT_EQ(decodeError(wide, 2048), "decoded");
  EXPECT_EQ(decodeError(wide, 2047), "Image of 2048 x 1 pixels is too large");
}
