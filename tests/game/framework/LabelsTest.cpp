/*
 * Tests the game's text widgets (plain and shadowed labels, localized labels, text boxes and the
 * coin-and-number price display) against a real bitmap font read from the source tree. Each test
 * builds widgets from a font hint or style, then checks text bounds, scale, alignment offsets and
 * child order through the widgets' getters. Before each test the fixture registers the font and a
 * flat coin texture. After each test it resets the string manager, so a test that switches
 * language does not leak into the others. The last test draws the stage to a PNG, and only when an
 * environment variable names an output folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/content/BitmapFont.h"
#include "engine/content/TextField.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/Stage.h"
#include "game/framework/Fonts.h"
#include "game/framework/PricePic.h"
#include "game/framework/Strings.h"
#include "game/framework/ZuLabel.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuLocalizedLabel.h"
#include "game/framework/ZuStringManager.h"
#include "game/framework/ZuTextBox.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ImageDecoder.h"
#include "platform/display/PNGWriter.h"
#include "platform/xml/XMLDocument.h"
#include "tests/support/GameFixture.h"

using namespace game;

namespace {

// Reads a whole file below the source tree as raw bytes. A file that cannot be opened gives an
// empty string, because the stream iterator reaches its end at once.
std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game's real "text" font (scale 1) registered on the fixture's engine.
class LabelsTest : public testsupport::GameFixture {
 protected:
  // Returns early when the base fixture failed fatally, so no font work runs on an engine that was
  // never set up.
  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    const std::string png = sourceFile("bundle/fonts_1/text.png");
    // The PNG bytes are decoded into pixels and paired with the font's XML metrics to build the
    // bitmap font.
    auto pixels =
        platform::display::ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    auto xml = platform::xml::XMLDocument::parse(sourceFile("bundle/embedded/text_font_small.xml"));
    // The font is registered on the text field class as a whole, so every label made later in the
    // test can find it by the name given in the XML.
    engine::text::TextField::registerBitmapFont(
        std::make_shared<engine::text::BitmapFont>(engine::textures::Texture::fromBitmapData(pixels, false), xml.get()));
    // A 40 by 40 solid texture named coin, used as the price display's icon.
    addTexture("coin", 40, 40, 0xffffcc00);
  }
  void TearDown() override {
    // The string manager is a singleton. Resetting it drops the language set by the localization
    // test before the next test runs.
    ZuStringManager::reset();
    GameFixture::TearDown();
  }
  // The width of the laid-out text before the field's own scale is applied. The tests multiply it
  // by scaleX to get the width on screen.
  static double fieldWidth(ZuLabel& label) { return label.getTextField().textBounds().width; }
};

// With a maximum width of 200, the long text measures more than 150 unscaled but at most 200 once
// scaled, so the label shrinks by scale instead of wrapping. Setting a shorter text afterwards
// leaves that scale as it was, and getTextWidth reports the unscaled width.
TEST_F(LabelsTest, AWideTextStaysWithinTheMaximumWidth) {
  ZuLabel label("a rather long line of text for a label", Fonts::HINT_TEXT, "center", 200);
  auto& field = label.getTextField();
  EXPECT_GT(fieldWidth(label), 150);
  EXPECT_LE(fieldWidth(label) * field.scaleX(), 200 + 1e-9);
  const double scale = field.scaleX();
  label.setText("short");
  EXPECT_LT(fieldWidth(label), 150);
  EXPECT_DOUBLE_EQ(field.scaleX(), scale);
  EXPECT_DOUBLE_EQ(label.getTextWidth(), fieldWidth(label));
}

TEST_F(LabelsTest, AlignmentPlacesTheTextStartOrEndAtThePosition) {
  // These are the expected field offsets relative to the label's origin. For a text 100 wide, left
  // puts the field at x 50, center at 0 and right at -50.
  for (auto [align, factor] : {std::pair{"left", 0.5}, {"center", 0.0}, {"right", -0.5}}) {
    ZuLabel label("score", Fonts::HINT_TEXT, align);
    EXPECT_DOUBLE_EQ(label.getTextField().x(), fieldWidth(label) * factor) << align;
  }
  ZuLabel label("score", Fonts::HINT_TEXT, "left");
  label.setAlign("right");  // stored only, until the next text
  EXPECT_DOUBLE_EQ(label.getTextField().x(), fieldWidth(label) * 0.5);
  // Setting the text again, even the same text, applies the alignment that was stored earlier.
  label.setText("score");
  EXPECT_DOUBLE_EQ(label.getTextField().x(), fieldWidth(label) * -0.5);
}

TEST_F(LabelsTest, Label2HasItsShadowBelowFollowingTheTextPosition) {
  // The shadow is expected 4 units below the text, in a fixed colour, at the text's x even after
  // the text changes, and as child 0 so that it draws beneath the text.
  ZuLabel2 label("best", ZuFontStyle(52, 0xffffff, "text"), "left");
  EXPECT_DOUBLE_EQ(label.getShadow().y(), 4);
  EXPECT_EQ(label.getShadow().color(), 0x65679Au);
  EXPECT_DOUBLE_EQ(label.getShadow().x(), label.getTextField().x());
  label.setText("a longer best");
  EXPECT_EQ(label.getText(), "a longer best");
  EXPECT_EQ(label.getShadow().text(), "a longer best");
  EXPECT_DOUBLE_EQ(label.getShadow().x(), label.getTextField().x());
  EXPECT_EQ(label.getChildIndex(&label.getShadow()), 0);
}

TEST_F(LabelsTest, ALimitedLabelShrinksOnOneLineWithItsShadow) {
  // The label is first made with room of 700 so the text fits on one line. limitWidth(200) must
  // then shrink it by scale, keep the line height, and give the shadow the same scale in both
  // axes.
  ZuLabel2 label("a rather long line of text for a label", Fonts::HINT_TEXT, "center", 700);
  const double lineHeight = label.getTextField().textBounds().height;
  label.limitWidth(200);
  EXPECT_DOUBLE_EQ(label.getTextField().textBounds().height, lineHeight) << "still one line";
  EXPECT_NEAR(fieldWidth(label) * label.getTextField().scaleX(), 200, 1e-9);
  EXPECT_DOUBLE_EQ(label.getShadow().scaleX(), label.getTextField().scaleX());
  EXPECT_DOUBLE_EQ(label.getShadow().scaleY(), label.getTextField().scaleY());
}

TEST_F(LabelsTest, LocalizedLabelAndTextBoxShowTheTextOfAnId) {
  // Selects the French strings. Known ids must resolve to their translated text, and an unknown id
  // must show as the id in square brackets.
  ZuStringManager::getInstance().setLanguage(Strings::fr());
  ZuLocalizedLabel label(Strings::PAUSED, Fonts::HINT_TEXT);
  EXPECT_EQ(label.getTextField().text(), "pause");
  label.setText(Strings::SELECTED);
  EXPECT_EQ(label.getTextField().text(), "sélectionné");
  ZuTextBox box("NO_SUCH_TEXT", Fonts::HINT_TEXT, 300, 100, "text");
  EXPECT_EQ(box.getTextField().text(), "[NO_SUCH_TEXT]");
}

TEST_F(LabelsTest, GoldDisplayPlacesCoinAndNumberAsOneGroup) {
  // A price of 0 shows as a space followed by the digit. With left alignment the proxy stays at x
  // 0.
  PricePic left(0, "left");
  EXPECT_EQ(left.getLabel().getText(), " 0");
  EXPECT_DOUBLE_EQ(left.getProxy().x(), 0);

  PricePic center(120, "center");
  const double total = center.getLabel().getTextWidth() + 46;  // from the coin's left edge at -46
  // The coin begins 46 units left of the label, so the group is centred by moving the proxy to 46
  // - total / 2. For example, a number 60 wide gives a total of 106, a proxy x of -7 and a right
  // edge at 53.
  EXPECT_DOUBLE_EQ(center.getProxy().x(), 46 - total * 0.5);
  EXPECT_DOUBLE_EQ(center.getRight(), total * 0.5);

  // With right alignment the group's right edge sits at 0. Changing the number lays the group out
  // again, so the edge stays at 0 within rounding.
  PricePic right(120, "right");
  EXPECT_DOUBLE_EQ(right.getRight(), 0);
  right.setNum(7);
  EXPECT_NEAR(right.getRight(), 0, 1e-9);
}

TEST_F(LabelsTest, Screenshot) {
  // The picture is only written out for viewing and is not checked, so without a folder the test
  // is skipped.
  const char* dir = std::getenv("DRIFTON_TEST_SHOTS");
  if (!dir) GTEST_SKIP() << "set DRIFTON_TEST_SHOTS to a folder to get the picture";
  auto root = engine->stage();
  auto title = std::make_shared<ZuLabel2>("best score", ZuFontStyle(60, 0xffffff, "text"));
  title->setX(350);
  title->setY(300);
  auto gold = std::make_shared<PricePic>(1234, "center");
  gold->setX(350);
  gold->setY(450);
  auto wide = std::make_shared<ZuLabel>("this line is far too wide for its label", Fonts::HINT_TEXT, "center", 300);
  wide->setX(350);
  wide->setY(600);
  // All three widgets hang from the stage root at x 350, stacked at y 300, 450 and 600.
  for (auto node : std::initializer_list<std::shared_ptr<engine::display::DisplayObject>>{title, gold, wide})
    root->addChild(node);
  root->setColor(0x3060a0);
  // Renders the whole stage at its own size over the root colour, then writes labels.png into the
  // named folder.
  auto picture = root->drawToBitmapData(nullptr, false);
  platform::display::PNGWriter::write(*picture, std::string(dir) + "/labels.png");
}

}  // namespace
