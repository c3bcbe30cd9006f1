/*
 * Tests TextField in both of its modes. Bitmap-font text is drawn as a QuadBatch, using fonts from
 * a registry whose lookups ignore case. Platform-font text is rendered into an Image sized to the
 * box. root() gives the Sprite root the engine was built with, and childOf finds a field's first
 * child of a wanted type, which is how the tests inspect what a redraw produced; calls such as
 * textBounds run the pending redraw first. TextFieldRestoreTest builds its own engine with
 * lost-context handling, to check that platform text is redrawn into the same texture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/content/BitmapFont.h"
#include "engine/content/TextField.h"
#include "engine/content/TextFieldAutoSize.h"
#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/AbstractClassError.h"
#include "engine/scene/Sprite.h"
#include "platform/Errors.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Stage3D.h"
#include "platform/filters/BitmapFilter.h"
#include "tests/engine/content/ContentFixture.h"

using engine::text::BitmapFont;
using engine::text::TextField;

namespace {

class TextFieldTest : public contenttest::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    createEngine();
  }
  engine::display::Sprite& root() { return dynamic_cast<engine::display::Sprite&>(*engine->root()); }
  template <typename T>
  std::shared_ptr<T> childOf(TextField& field) {
    // Returns the first match in child order, or null.
    for (int i = 0; i < field.numChildren(); ++i)
      if (auto c = std::dynamic_pointer_cast<T>(field.getChildAt(i))) return c;
    return nullptr;
  }
};

TEST_F(TextFieldTest, TheMiniFontRegistersOnFirstUseAndLookupsIgnoreCase) {
  EXPECT_EQ(TextField::getBitmapFont("mini"), nullptr);
  TextField upper(50, 20, "x", "Mini");
  EXPECT_TRUE(upper.isRenderedText());  // "Mini" does not trigger the registration
  // The exact name mini registers the font, and the field uses bitmap text.
  TextField field(50, 20, "x", "mini");
  EXPECT_FALSE(field.isRenderedText());
  EXPECT_NE(TextField::getBitmapFont("MINI"), nullptr);

  auto font = std::make_shared<BitmapFont>();
  EXPECT_EQ(TextField::registerBitmapFont(font, "MyFont"), "MyFont");
  EXPECT_EQ(TextField::getBitmapFont("myfont"), font);
  TextField::unregisterBitmapFont("MYFONT", false);
  EXPECT_EQ(TextField::getBitmapFont("MyFont"), nullptr);
  // Constructing TextFieldAutoSize throws AbstractClassError.
  EXPECT_THROW(engine::text::TextFieldAutoSize(), engine::errors::AbstractClassError);
}

TEST_F(TextFieldTest, ChangesMarkOneLazyRebuildAndTheBoxNeverScales) {
  auto field = std::make_shared<TextField>(60, 20, "ab", "mini", -1, 0xffffff);
  root().addChild(field);
  engine->render();
  EXPECT_FALSE(field->requiresRedraw());
  // Setting the same text and colour again is no change, so no redraw is marked.
  field->text("ab");
  field->color(0xffffff);
  EXPECT_FALSE(field->requiresRedraw());
  // A new width marks a redraw and resizes the box instead of scaling it.
  field->setWidth(100);
  EXPECT_TRUE(field->requiresRedraw());
  EXPECT_EQ(field->scaleX(), 1);
  EXPECT_EQ(field->width(), 100);
  // The hit area is the 100-unit box: 99 hits and 101 misses.
  EXPECT_EQ(field->hitTest({99, 5}), field.get());
  EXPECT_EQ(field->hitTest({101, 5}), nullptr);
  field->setTouchable(false);
  // With touchable off, a hit test whose second argument is true finds nothing.
  EXPECT_EQ(field->hitTest({5, 5}, true), nullptr);
  EXPECT_THROW(field->hAlign("middle"), platform::ArgumentError);
  // The rejected value leaves the earlier alignment in place.
  EXPECT_EQ(field->hAlign(), "center");
  EXPECT_THROW(field->vAlign("centre"), platform::ArgumentError);
}

TEST_F(TextFieldTest, AutoSizeTakesTheTextsEdges) {
  TextField field(10, 10, "ab\ncd", "mini", -1);
  field.autoSize(engine::text::TextFieldAutoSize::BOTH_DIRECTIONS);
  auto bounds = field.textBounds();
  // Auto-sizing in both directions reaches the far edge of the text bounds, including the offset
  // of those bounds from the origin.
  EXPECT_EQ(field.width(), bounds.x + bounds.width);
  EXPECT_EQ(field.width(), 9);  // b ends at 5 + 4
  EXPECT_EQ(field.height(), bounds.y + bounds.height);
  TextField empty(10, 10, "", "mini");
  // Empty text gives empty bounds.
  EXPECT_TRUE(empty.textBounds().isEmpty());
}

TEST_F(TextFieldTest, TheBorderFollowsTheBoxAndTheColour) {
  TextField field(40, 20, "a", "mini", -1, 0x00ff00);
  field.border(true);
  EXPECT_TRUE(field.border());
  field.setWidth(50);
  field.textBounds();  // redraws
  auto border = childOf<engine::display::Sprite>(field);
  ASSERT_NE(border, nullptr);
  auto right = std::dynamic_pointer_cast<engine::display::Quad>(border->getChildAt(1));
  // The second border quad is the right edge: box width 50 − 1.
  EXPECT_EQ(right->x(), 49);
  EXPECT_EQ(right->color(), 0x00ff00u);
  field.border(false);
  // Turning the border off removes the border sprite.
  EXPECT_EQ(childOf<engine::display::Sprite>(field), nullptr);
}

TEST_F(TextFieldTest, AFieldWhoseFontWasUnregisteredDrawsNothingAndReportsOnce) {
  TextField::registerBitmapFont(std::make_shared<BitmapFont>(), "gone");
  auto broken = std::make_shared<TextField>(40, 20, "a", "gone");
  auto fine = std::make_shared<TextField>(40, 20, "a", "mini");
  // The font goes away after both fields name it but before the first render.
  TextField::unregisterBitmapFont("gone");
  root().addChild(broken);
  root().addChild(fine);
  engine->render();
  engine->render();
  // Two renders give one log line, so the missing font is reported once.
  EXPECT_EQ(countLogged("[Engine] Bitmap font not registered: gone"), 1);
  EXPECT_FALSE(fine->requiresRedraw());
  // The broken field keeps its pending redraw.
  EXPECT_TRUE(broken->requiresRedraw());
}

TEST_F(TextFieldTest, PlatformTextBecomesAnImageOfTheBoxSize) {
  TextField field(100, 20, "Hello", "Verdana", 12, 0xff0000);
  EXPECT_TRUE(field.isRenderedText());
  field.textBounds();
  auto image = childOf<engine::display::Image>(field);
  ASSERT_NE(image, nullptr);
  // The image texture matches the 100×20 box.
  EXPECT_EQ(image->texture()->width(), 100);
  EXPECT_EQ(image->texture()->height(), 20);
  EXPECT_EQ(field.width(), 100);
  auto bounds = field.textBounds();
  EXPECT_GT(bounds.width, 20);
  // The default horizontal alignment centres the text bounds in the box.
  EXPECT_EQ(bounds.x, (100 - bounds.width) / 2);

  field.autoSize(engine::text::TextFieldAutoSize::HORIZONTAL);
  field.textBounds();
  // With horizontal auto-size, the width is the text width plus 5, rounded up.
  EXPECT_EQ(field.width(), std::ceil(bounds.width + 5));

  field.setWidth(0.25);
  field.autoSize("none");
  field.text("");
  field.textBounds();
  EXPECT_EQ(childOf<engine::display::Image>(field)->texture()->width(), 1);  // never below one pixel
}

TEST_F(TextFieldTest, PlatformTextIsKeptWithinTheLargestTexture) {
  std::string longText(3000, 'W');
  TextField field(10, 30, longText, "Verdana", 12);
  field.autoSize(engine::text::TextFieldAutoSize::HORIZONTAL);
  field.textBounds();
  // After auto-sizing, the field's width stays within the context's maxTextureSize.
  EXPECT_LE(field.width(), engine->context()->maxTextureSize());
}

TEST_F(TextFieldTest, FilterOffsetsKeepShadowsInside) {
  TextField left(100, 30, "Hi", "Verdana", 12);
  left.hAlign("left");
  left.vAlign("top");
  left.nativeFilters({std::make_shared<platform::filters::DropShadowFilter>(4, 45, 0, 1, 4, 4)});
  auto leftBounds = left.textBounds();
  EXPECT_EQ(leftBounds.x, 2);  // the shadow lies right of and below the text: no offset
  TextField right(100, 30, "Hi", "Verdana", 12);
  right.hAlign("right");
  right.nativeFilters({std::make_shared<platform::filters::DropShadowFilter>(4, 45, 0, 1, 4, 4)});
  auto rightBounds = right.textBounds();
  // How far the shadow reaches for these filter arguments: 4·cos 45° − 4·1.33/2 + 4·1.33 ≈ 2.83 −
  // 2.66 + 5.32 = 5.49.
  const double reach = 4 * std::cos(M_PI / 4) - 4 * 1.33 / 2 + 4 * 1.33;
  // Right alignment pulls the text in by that reach, plus the same 2-unit inset the left-aligned
  // field shows.
  EXPECT_NEAR(rightBounds.x, 100 - rightBounds.width - 2 - reach, 1e-9);
}

TEST_F(TextFieldTest, SwitchingModesReplacesTheContents) {
  TextField field(60, 20, "ab", "Verdana");
  field.textBounds();
  EXPECT_NE(childOf<engine::display::Image>(field), nullptr);
  field.fontName("mini");
  field.textBounds();
  // Switching to mini drops the image and puts a quad batch in its place.
  EXPECT_EQ(childOf<engine::display::Image>(field), nullptr);
  EXPECT_NE(childOf<engine::display::QuadBatch>(field), nullptr);
  field.dispose();
}

class TextFieldRestoreTest : public contenttest::ContentFixture {};

TEST_F(TextFieldRestoreTest, PlatformTextIsDrawnAgainIntoTheSameTextureAfterALostContext) {
  // Lost-context handling is switched on before the engine is built.
  createEngine(true);
  auto field = std::make_shared<TextField>(80, 20, "Again", "Verdana", 12, 0xffffff);
  dynamic_cast<engine::display::Sprite&>(*engine->root()).addChild(field);
  engine->render();
  engine::display::Image* image = nullptr;
  for (int i = 0; i < field->numChildren(); ++i)
    if (auto c = std::dynamic_pointer_cast<engine::display::Image>(field->getChildAt(i))) image = c.get();
  ASSERT_NE(image, nullptr);
  auto texture = image->texture();
  // After the loss, pumping waits until the driver no longer reports Disposed, and three more
  // passes run before the render.
  engine->stage3D()->loseContext();
  EXPECT_TRUE(pumpUntil([&] { return engine->context()->driverInfo() != "Disposed"; }));
  pump(3);
  engine->render();
  // The image keeps the same texture object, and that texture's root has data uploaded again.
  EXPECT_EQ(image->texture(), texture);
  EXPECT_TRUE(texture->root()->dataUploaded());
}

}  // namespace
