/*
 * Checks the static helpers for blend factors, texture smoothing names and ATF headers. Blend
 * modes keep a registry in which each mode holds one pair of factors for premultiplied alpha and
 * one for straight alpha. The ATF tests feed raw byte arrays and compare either the parsed fields
 * or the error raised.
 */
#include "engine/gpu/BlendMode.h"

#include <gtest/gtest.h>

#include "engine/gpu/AtfData.h"
#include "engine/gpu/TextureSmoothing.h"
#include "engine/scene/AbstractClassError.h"
#include "platform/Errors.h"

using engine::display::BlendMode;

TEST(BlendMode, FactorsByAlphaKind) {
  // With no second argument, the premultiplied pair is returned.
  EXPECT_EQ(BlendMode::getBlendFactors("normal"), (BlendMode::Factors{"one", "oneMinusSourceAlpha"}));
  EXPECT_EQ(BlendMode::getBlendFactors("normal", false), (BlendMode::Factors{"sourceAlpha", "oneMinusSourceAlpha"}));
  EXPECT_EQ(BlendMode::getBlendFactors("add", false), (BlendMode::Factors{"sourceAlpha", "destinationAlpha"}));
  try {
    // "auto" is not a registered mode, so asking for its factors throws.
    BlendMode::getBlendFactors("auto");
    FAIL();
  } catch (const platform::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid blend mode");
  }
  // The class is used only through its static members; constructing it throws.
  EXPECT_THROW(BlendMode(), engine::errors::AbstractClassError);
}

TEST(BlendMode, RegisteringFillsTheOtherVariantOnlyOnce) {
  // Registering only the straight-alpha pair also fills the premultiplied pair while that pair is
  // still unset.
  BlendMode::registerMode("testMode", "one", "one", false);
  EXPECT_EQ(BlendMode::getBlendFactors("testMode", true), (BlendMode::Factors{"one", "one"}));
  BlendMode::registerMode("testMode", "zero", "one", true);
  EXPECT_EQ(BlendMode::getBlendFactors("testMode", true), (BlendMode::Factors{"zero", "one"}));
  // Registering the premultiplied pair again leaves the straight pair from the first call in
  // place.
  EXPECT_EQ(BlendMode::getBlendFactors("testMode", false), (BlendMode::Factors{"one", "one"}));
}

TEST(TextureSmoothing, NamesAreCaseSensitive) {
  using engine::textures::TextureSmoothing;
  EXPECT_TRUE(TextureSmoothing::isValid("bilinear"));
  EXPECT_FALSE(TextureSmoothing::isValid("Bilinear"));
  EXPECT_THROW(TextureSmoothing(), engine::errors::AbstractClassError);
}

namespace {
std::shared_ptr<platform::ByteArray> atf(std::vector<uint8_t> bytes) {
  return std::make_shared<platform::ByteArray>(std::move(bytes));
}
// Returns the error's name and message joined by ": ", or an empty string when the data parses.
std::string errorOf(std::vector<uint8_t> bytes) {
  try {
    engine::textures::AtfData data(atf(std::move(bytes)));
  } catch (const platform::Error& e) {
    return e.name() + ": " + e.message();
  }
  return "";
}
}  // namespace

TEST(AtfData, ReadsBothHeaderLayouts) {
  using engine::textures::AtfData;
  AtfData older(atf({'A', 'T', 'F', 0, 0, 0, 3, 8, 7, 5}));
  EXPECT_EQ(older.format(), "compressed");
  EXPECT_EQ(older.width(), 256);
  EXPECT_EQ(older.height(), 128);
  EXPECT_EQ(older.numTextures(), 5);

  std::vector<uint8_t> newer = {'A', 'T', 'F', 0, 0, 0x12, 255, 0, 0, 0, 0, 0, 0, 4, 4, 3};
  // Changing one header byte at a time gives a different texture count each time, and a later byte
  // changes the format, so each of these bytes is read on its own.
  EXPECT_EQ(AtfData(atf(newer)).numTextures(), 9);
  newer[5] = 0x0b;
  EXPECT_EQ(AtfData(atf(newer)).numTextures(), 1);
  newer[5] = 0;
  EXPECT_EQ(AtfData(atf(newer)).numTextures(), 3);
  newer[12] = 1;
  EXPECT_EQ(AtfData(atf(newer)).format(), "bgra");
}

// Short arrays and absurd sizes are refused as invalid data instead of read past their end.
TEST(AtfData, RefusesBrokenHeaders) {
  // A two-byte array is rejected by the check as well as by the constructor.
  EXPECT_FALSE(engine::textures::AtfData::isAtfData(platform::ByteArray({'A', 'T'})));
  EXPECT_EQ(errorOf({'A', 'T'}), "ArgumentError: Invalid ATF data");
  EXPECT_EQ(errorOf({'X', 'T', 'F', 0, 0, 0, 0, 1, 1, 1}), "ArgumentError: Invalid ATF data");
  EXPECT_EQ(errorOf({'A', 'T', 'F', 0, 0, 0, 3, 8}), "ArgumentError: Invalid ATF data");
  EXPECT_EQ(errorOf({'A', 'T', 'F', 0, 0, 0, 255, 0, 0, 0}), "ArgumentError: Invalid ATF data");
  EXPECT_EQ(errorOf({'A', 'T', 'F', 0, 0, 0, 3, 31, 2, 1}), "ArgumentError: Invalid ATF data");
  // This header fails with a plain Error about the format instead of an ArgumentError about the
  // data.
  EXPECT_EQ(errorOf({'A', 'T', 'F', 0, 0, 0, 0x82, 2, 2, 1}), "Error: Invalid ATF format");
}
