/*
 * Checks a text field's measuring, word wrapping, HTML parsing, line-break handling and drawing,
 * including a drop-shadow filter. Each test builds its own field, sets a default format and a
 * width, then either reads the measured text size or renders into a bitmap with an identity matrix
 * and counts coloured pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/filters/BitmapFilter.h"
#include "platform/text/TextField.h"

using platform::text::TextField;
using platform::text::TextFormat;

namespace {

// Counts only pixels whose alpha is above 128 and whose RGB matches exactly, so antialiased edges
// with blended colours drop out; for example 0xFF00FF00 counts for 0x00FF00, while 0x8000FF00 does
// not, because 128 is not above 128.
int countInk(const platform::display::BitmapData& b, std::uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      std::uint32_t p = b.getPixel32(x, y);
      if ((p >> 24) > 128 && (p & 0xFFFFFF) == rgb) ++n;
    }
  return n;
}

TEST(PlatformTextTest, MeasuresWrapsAndScalesWithTheFontSize) {
  TextField field;
  field.setDefaultTextFormat(TextFormat("Verdana", 12, 0xFF0000));
  field.setWidth(400);
  field.setWordWrap(true);
  field.setText("hello world");
  double oneLine = field.textHeight();
  double width12 = field.textWidth();
  EXPECT_GT(width12, 30);
  EXPECT_GT(oneLine, 10);
  field.setWidth(50);
  EXPECT_GT(field.textHeight(), oneLine * 1.5);  // wrapped onto two lines
  field.setWidth(400);
  TextFormat bigger;
  bigger.size = 24;
  field.setTextFormat(bigger);
  // Going from size 12 to 24 should roughly double the width, and the allowed slack is 20 % of the
  // 12-point width.
  EXPECT_NEAR(field.textWidth(), width12 * 2, width12 * 0.2);
  field.setText("");
  EXPECT_EQ(field.textWidth(), 0);
  EXPECT_EQ(field.textHeight(), 0);
}

TEST(PlatformTextTest, HtmlFormatsRunsAndBreaksLines) {
  TextField field;
  // The font name matches no font, yet the field must still draw ink, as the black pixel count
  // below requires.
  field.setDefaultTextFormat(TextFormat("UnknownFont", 14, 0x000000));
  field.setWidth(300);
  field.setHtmlText("a<br/>b &amp; <font color='#00ff00'>c</font>");
  EXPECT_EQ(field.text(), "a\nb & c");
  field.setHeight(60);
  platform::display::BitmapData canvas(300, 60, true, 0);
  field.drawTo(canvas, platform::geom::Matrix());
  EXPECT_GT(countInk(canvas, 0x00FF00), 3);
  EXPECT_GT(countInk(canvas, 0x000000), 3);
}

TEST(PlatformTextTest, DrawsAtTheMatrixScaleWithFilters) {
  TextField field;
  field.setDefaultTextFormat(TextFormat("Verdana", 20, 0xFFFFFF));
  field.setWidth(100);
  field.setHeight(40);
  field.setText("Hi");
  field.setFilters({std::make_shared<platform::filters::DropShadowFilter>(4, 45, 0x0000FF, 1, 2, 2)});
  platform::display::BitmapData canvas(100, 40, true, 0);
  field.drawTo(canvas, platform::geom::Matrix());
  EXPECT_GT(countInk(canvas, 0xFFFFFF), 10);
  int shadow = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      auto p = canvas.getPixel32(x, y);
      // A pixel counts as shadow when its alpha is above 60, its blue above 200 and its red below
      // 100, which the white text, with red at 255, never meets.
      if ((p >> 24) > 60 && (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 100) ++shadow;
    }
  EXPECT_GT(shadow, 5);
}

}  // namespace

namespace {

TEST(PlatformTextTest, LineBreaksOfEveryKindCountOnce) {
  TextField field;
  field.setText("a\r\nb\rc\n\nd");
  EXPECT_EQ(field.text(), "a\nb\nc\n\nd");
}

}  // namespace
