/*
 * Checks bitmap-font text layout against worked numbers: the built-in mini font's metrics,
 * wrapping, shrinking to fit, alignment, kerning, scaled descriptor textures and quad-batch
 * limits. The fixture starts an engine for each test. Its layout helper calls arrangeChars, copies
 * each placed glyph's id, position and scale into a Placed value, and then recharges the
 * CharLocation pool, so every check works on plain copies. expectPlaced compares those copies
 * glyph by glyph within 1e-9. Positions are in the box's units, where the mini font takes 8 units
 * per line at its native size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/BitmapChar.h"
#include "engine/content/BitmapFont.h"
#include "engine/content/MiniBitmapFont.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/SubTexture.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/Sprite.h"
#include "platform/xml/XMLDocument.h"
#include "tests/engine/content/ContentFixture.h"

using engine::text::BitmapFont;
using engine::text::CharLocation;
using platform::xml::XMLDocument;

namespace {

// A plain copy of one placed glyph, so the results outlive the pooled CharLocation objects they
// were read from.
struct Placed {
  int id;
  double x, y, scale;
};

class BitmapFontTest : public contenttest::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    createEngine();
  }
  void TearDown() override {
    // Recharges the pool after each test as well, which covers arrangeChars calls made outside
    // layout.
    CharLocation::rechargePool();
    ContentFixture::TearDown();
  }
  // A size of -1 keeps the native size; the tests below show -2 doubling the scale and a positive
  // size giving size / native, for example 4 / 8 = 0.5.
  std::vector<Placed> layout(BitmapFont& font, double w, double h, const std::string& text, double size = -1,
                             const std::string& hAlign = "left", const std::string& vAlign = "top",
                             bool autoScale = false, bool kerning = true) {
    std::vector<Placed> out;
    for (auto* l : *font.arrangeChars(w, h, text, size, hAlign, vAlign, autoScale, kerning))
      out.push_back({l->bitmapChar->charID(), l->x, l->y, l->scale});
    // The pointers from arrangeChars belong to the pool, so they are read out before it is
    // recharged.
    CharLocation::rechargePool();
    return out;
  }
};

void expectPlaced(const std::vector<Placed>& actual, const std::vector<Placed>& expected) {
  // ASSERT ends the test on a count mismatch, so the loop never indexes past the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].id, expected[i].id) << "glyph " << i;
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "glyph " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "glyph " << i;
    EXPECT_NEAR(actual[i].scale, expected[i].scale, 1e-9) << "glyph " << i;
  }
}

TEST_F(BitmapFontTest, TheMiniFontHasItsMetricsAndGlyphs) {
  BitmapFont mini;
  EXPECT_EQ(mini.name(), "mini");
  EXPECT_EQ(mini.size(), 8);
  EXPECT_EQ(mini.lineHeight(), 8);
  EXPECT_EQ(mini.baseline(), 7);
  EXPECT_EQ(mini.smoothing(), "none");
  // 191 = 95 codes from 32 to 126, plus 95 from 161 to 255, plus code 8364 from the table below.
  EXPECT_EQ(mini.getCharIDs().size(), 191u);
  struct Row {
    int id, x, y, w, h, xo, yo, adv;
  };
  // Each row holds a glyph's atlas region (x, y, w, h), its x and y offsets and its advance; the
  // space glyph has a zero-size region.
  for (Row r : std::vector<Row>{{32, 6, 56, 0, 0, 0, 127, 3},
                                {65, 72, 27, 5, 5, 0, 2, 6},
                                {48, 115, 33, 5, 5, 0, 2, 6},
                                {97, 67, 45, 4, 4, 0, 3, 5},
                                {103, 54, 19, 4, 6, 0, 3, 5},
                                {106, 13, 19, 2, 7, 0, 2, 3},
                                {109, 43, 45, 7, 4, 0, 3, 8},
                                {105, 33, 45, 1, 5, 0, 2, 2},
                                {95, 73, 51, 5, 1, 0, 7, 6},
                                {8364, 65, 27, 6, 5, 0, 2, 7}}) {
    auto* c = mini.getChar(r.id);
    ASSERT_NE(c, nullptr) << r.id;
    auto sub = std::dynamic_pointer_cast<engine::textures::SubTexture>(c->texture());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->region().equals({double(r.x), double(r.y), double(r.w), double(r.h)})) << r.id;
    EXPECT_EQ(c->xOffset(), r.xo) << r.id;
    EXPECT_EQ(c->yOffset(), r.yo) << r.id;
    EXPECT_EQ(c->xAdvance(), r.adv) << r.id;
  }
  for (int code = 32; code <= 126; ++code) EXPECT_NE(mini.getChar(code), nullptr) << code;
  for (int code = 161; code <= 255; ++code) EXPECT_NE(mini.getChar(code), nullptr) << code;
  // Each call to MiniBitmapFont::texture is expected to give a distinct texture object.
  EXPECT_NE(engine::text::MiniBitmapFont::texture(), engine::text::MiniBitmapFont::texture());
}

TEST_F(BitmapFontTest, FpsLabelPlacesFourGlyphsAndMovesThePenBy25) {
  BitmapFont mini;
  auto placed = layout(mini, 1000, 100, "FPS: ");
  EXPECT_EQ(placed.size(), 4u);  // the space has no area
  auto withDigit = layout(mini, 1000, 100, "FPS: 0");
  ASSERT_EQ(withDigit.size(), 5u);
  // The digit's xOffset is 0, so its x is where the pen stood after the five characters before it.
  EXPECT_EQ(withDigit.back().x, 25);
}

TEST_F(BitmapFontTest, WorkedExamplesOfWrappingAndShrinking) {
  BitmapFont mini;
  // At size 8 the pen reaches 13 after a, b and the space (5 + 5 + 3). c would end at 17 and d
  // would start at 18 and run past 20, so the word cd wraps to x 0 on line two: y = 8 + yOffset 3
  // for c and 8 + 2 for d.
  expectPlaced(layout(mini, 20, 40, "ab cd"), {{97, 0, 3, 1}, {98, 5, 2, 1}, {99, 0, 11, 1}, {100, 5, 10, 1}});
  // With autoScale, size 8 needs two lines (16 units) in an 8-unit box. At size 7 the box is 20 /
  // (7/8) ≈ 22.9 font units wide, so ab cd fits on one line ending at 22, and every coordinate is
  // its size-8 value times 7/8.
  const double s = 7.0 / 8.0;
  expectPlaced(layout(mini, 20, 8, "ab cd", -1, "left", "top", true),
               {{97, 0, 3 * s, s}, {98, 5 * s, 2 * s, s}, {99, 13 * s, 3 * s, s}, {100, 18 * s, 2 * s, s}});
}

TEST_F(BitmapFontTest, AMissingGlyphInAWrappedWordKeepsTheWordBeforeIt) {
  BitmapFont mini;
  // U+4E00 is not in the font: it places nothing, so only c and d move to the next line.
  expectPlaced(layout(mini, 20, 40, "ab c\xE4\xB8\x80" "d"), {{97, 0, 3, 1}, {98, 5, 2, 1}, {99, 0, 11, 1}, {100, 5, 10, 1}});
  // The log names the missing code point in decimal.
  EXPECT_TRUE(logged("[Engine] Missing character: 19968"));
}

TEST_F(BitmapFontTest, LinesSizesAndCuts) {
  BitmapFont mini;
  // a, newline, newline, b: three lines, the middle one empty; a trailing newline adds none.
  auto lines = layout(mini, 100, 100, "a\n\nb\n");
  ASSERT_EQ(lines.size(), 2u);
  // b sits on the third line: 2 × lineHeight 8, plus its yOffset 2.
  EXPECT_EQ(lines[1].y, 16 + 2);
  // -2 is twice the native size; a positive size is taken as it is.
  EXPECT_EQ(layout(mini, 100, 100, "a", -2)[0].scale, 2);
  // 4 divided by the native size 8 gives 0.5.
  EXPECT_EQ(layout(mini, 100, 100, "a", 4)[0].scale, 0.5);
  // A box lower than a line places nothing; without auto-scaling a long word breaks.
  EXPECT_TRUE(layout(mini, 100, 7, "a").empty());
  // a advances 5 and is 4 wide. The third a would span 10 to 14, past 12, so it breaks to x 0 on
  // line two: y = 8 + yOffset 3.
  auto broken = layout(mini, 12, 100, "aaa");
  ASSERT_EQ(broken.size(), 3u);
  EXPECT_EQ(broken[2].x, 0);
  EXPECT_EQ(broken[2].y, 11);
  // A glyph wider than the box ends the text.
  EXPECT_TRUE(layout(mini, 3, 100, "aa").empty());
  // Auto-scaling stops at size 3 and shows what that attempt completed.
  EXPECT_TRUE(layout(mini, 1, 100, "a", -1, "left", "top", true).empty());
}

TEST_F(BitmapFontTest, AlignmentUsesWholeFontUnits) {
  BitmapFont mini;
  // "a" ends at 5: 5 units free in a 10-unit box, so centring offsets it by 2.
  EXPECT_EQ(layout(mini, 10, 8, "a", -1, "center", "top")[0].x, 2);
  // Right alignment moves a by the full 5 free units.
  EXPECT_EQ(layout(mini, 10, 8, "a", -1, "right", "top")[0].x, 5);
  // Bottom alignment: 20 − lineHeight 8 = 12 free units, plus a's yOffset 3.
  EXPECT_EQ(layout(mini, 10, 20, "a", -1, "left", "bottom")[0].y, 12 + 3);
  // Centring takes half of the 12 free units, plus yOffset 3.
  EXPECT_EQ(layout(mini, 10, 20, "a", -1, "left", "center")[0].y, 6 + 3);
  // A trailing space stays and counts for the right edge.
  EXPECT_EQ(layout(mini, 10, 8, "a ", -1, "right", "top")[0].x, 2);
}

TEST_F(BitmapFontTest, DescriptorsAtScaleTwoWithKerningAndFrames) {
  auto doc = XMLDocument::parse(R"(<font>
      <info face="test" size="24" smooth="1"/><common lineHeight="20" base="16"/>
      <chars>
        <char id="65" x="0" y="0" width="10" height="12" xoffset="2" yoffset="4" xadvance="12"/>
        <char id="86" x="10" y="0" width="10" height="12" xoffset="0" yoffset="4" xadvance="12"/>
      </chars>
      <kernings><kerning first="65" second="86" amount="-4"/><kerning first="65" second="999" amount="6"/></kernings>
    </font>)");
  // The descriptor is in pixels of a scale-2 texture, so every metric is halved: size 24 becomes
  // 12, lineHeight 20 becomes 10, the kerning −4 becomes −2, and A's width 10 becomes 5.
  BitmapFont font(texture(32, 32, 2), doc.get());
  EXPECT_EQ(font.name(), "test");
  EXPECT_EQ(font.size(), 12);
  EXPECT_EQ(font.lineHeight(), 10);
  // smooth='1' maps to bilinear, while the mini font reports none.
  EXPECT_EQ(font.smoothing(), "bilinear");
  // The kerning is stored on the second character and looked up with the first character's id.
  EXPECT_EQ(font.getChar(86)->getKerning(65), -2);
  EXPECT_EQ(font.getChar(65)->width(), 5);
  // At size 12 the scale is 1. A sits at its offsets (2, 4) halved. V starts at A's advance 6 plus
  // the kerning −2, which is 4.
  expectPlaced(layout(font, 100, 100, "AV", 12), {{65, 1, 2, 1}, {86, 4, 2, 1}});
  // With kerning off, V starts at the plain advance 6.
  expectPlaced(layout(font, 100, 100, "AV", 12, "left", "top", false, false), {{65, 1, 2, 1}, {86, 6, 2, 1}});

  platform::geom::Rectangle region(8, 8, 32, 32), frame(-3, -5, 40, 40);
  // The expected glyph regions below are V's descriptor position (10, 0) shifted by this frame's
  // −3 and −5; the region's own 8, 8 origin does not appear in them.
  auto sub = std::make_shared<engine::textures::SubTexture>(texture(64, 64), &region, false, &frame);
  BitmapFont shifted(sub, doc.get());
  auto glyph = std::dynamic_pointer_cast<engine::textures::SubTexture>(shifted.getChar(86)->texture());
  EXPECT_EQ(glyph->region().x, 10 - 3);  // scale 1 here: pixels plus the frame offset
  EXPECT_EQ(glyph->region().y, -5);
}

TEST_F(BitmapFontTest, InvalidSizesAreCorrectedWithAWarning) {
  auto zero = XMLDocument::parse("<font><info face='z' size='0'/><common lineHeight='8'/></font>");
  // A size of 0 is replaced by 16.
  EXPECT_EQ(BitmapFont(texture(8, 8), zero.get()).size(), 16);
  auto negative = XMLDocument::parse("<font><info face='n' size='-12'/><common lineHeight='8'/></font>");
  // A negative size is taken by its magnitude: −12 becomes 12.
  EXPECT_EQ(BitmapFont(texture(8, 8), negative.get()).size(), 12);
  // The warning quotes the face name; only the zero-size font's warning is checked.
  EXPECT_TRUE(logged("[Engine] Warning: invalid font size in 'z' font."));
}

TEST_F(BitmapFontTest, BatchesAndSpritesHoldOneQuadPerGlyphAndATextNeverOverflowsABatch) {
  BitmapFont mini;
  engine::display::QuadBatch batch;
  // The space has no area, so ab cd gives four quads; the sprite form likewise gets one child per
  // glyph.
  mini.fillQuadBatch(batch, 100, 20, "ab cd", -1, 0xff0000, "left", "top", false);
  EXPECT_EQ(batch.numQuads(), 4);
  auto sprite = mini.createSprite(100, 20, "ab cd", -1, 0xff0000, "left", "top", false);
  EXPECT_EQ(sprite->numChildren(), 4);

  engine::display::QuadBatch big;
  // One line of narrow glyphs in a box 1e7 wide, with 20 more glyphs than one batch holds; the
  // batch stops at exactly MAX_NUM_QUADS and the cut is logged.
  std::string text(engine::display::QuadBatch::MAX_NUM_QUADS + 20, 'i');
  mini.fillQuadBatch(big, 1e7, 100, text, -1, 0xffffff, "left", "top", false);
  EXPECT_EQ(big.numQuads(), engine::display::QuadBatch::MAX_NUM_QUADS);
  EXPECT_TRUE(logged("[Engine] Text cut at 16383 glyphs."));
}

}  // namespace

TEST_F(BitmapFontTest, ShrinkingToFitEndsForAbsurdSizesAndAMissingLineHeight) {
  // Saved inputs of the bitmap-font fuzz target: one glyph, a text that never fits at the font's size.
  const std::string glyph =
      "<chars><char id='65' x='0' y='0' width='4' height='4' xoffset='0' yoffset='0' xadvance='4'/></chars>";
  struct Case {
    const char* info;
    const char* common;
    bool fits;
  };
  // fits marks the cases where all 42 glyphs must be placed inside the box; the others must place
  // nothing, and every case must finish.
  const Case cases[] = {
      {"size='1e300'", "lineHeight='4'", true},
      {"size='1e12'", "lineHeight='4'", true},
      {"size='1e300'", "lineHeight='1e300'", true},
      {"size='8'", "", false},  // no line height: no size has room for a line
      {"size='1e300'", "", false},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE labels each failure with the case's attributes.
    SCOPED_TRACE(std::string(c.info) + " " + c.common);
    auto xml = XMLDocument::parse("<font><info face='f' " + std::string(c.info) + "/><common " + c.common + "/>" +
                                  glyph + "</font>");
    BitmapFont font(texture(8, 8), xml.get());
    auto placed = layout(font, 20, 20, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", -1, "left", "top", true);
    if (!c.fits) {
      EXPECT_TRUE(placed.empty());
      continue;
    }
    ASSERT_EQ(placed.size(), 42u);
    // Each glyph's right edge, x plus its 4-unit width times the scale, must stay inside the
    // 20-unit box.
    for (const Placed& p : placed) EXPECT_LE(p.x + 4 * p.scale, 20 + 1e-9);
  }
}
