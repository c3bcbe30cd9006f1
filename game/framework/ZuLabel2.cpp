/*
 * Adds a copy of the text behind the main field, lowered by a thirteenth of the font size. After
 * each alignment the copy takes the main field's text, x and scale.
 */
#include "game/framework/ZuLabel2.h"

#include "engine/content/TextField.h"
#include "platform/Number.h"

namespace game {

ZuLabel2::ZuLabel2(const std::string& text, const ZuFontStyle& style, const std::string& align, double maxWidth,
                   double heightMul)
    : ZuLabel(text, style, align, maxWidth, heightMul) {
  // For example, a size of 26 lowers the copy by 2 units.
  offsetY = style.size / 13.0;
  textFieldShadow = std::make_shared<engine::text::TextField>(
      platform::toInt32(maxWidth + 1), platform::toInt32(style.size * heightMul), text,
      style.fontName, style.size, style.color, true);
  // At index 0 the copy is drawn beneath the main field.
  addChildAt(textFieldShadow, 0);
  textFieldShadow->alignPivot("center", "center");
  textFieldShadow->setY(offsetY);
  textFieldShadow->color(SHADOW_COLOR);
  textFieldShadow->autoScale(true);
  // Runs setText again now that the copy exists, so both fields get the text and are aligned
  // together.
  setText(text);
}

void ZuLabel2::setText(const std::string& text) {
  // The base constructor aligns before the shadow exists.
  if (textFieldShadow) textFieldShadow->text(text);
  ZuLabel::setText(text);
}

void ZuLabel2::calcAlign() {
  ZuLabel::calcAlign();
  if (!textFieldShadow) return;
  textFieldShadow->setX(textField->x());
  textFieldShadow->setScaleX(textField->scaleX());
  textFieldShadow->setScaleY(textField->scaleY());
}

std::string ZuLabel2::getText() const { return textField->text(); }

}  // namespace game
