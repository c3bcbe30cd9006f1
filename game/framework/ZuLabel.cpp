/*
 * Builds a one-line text field centred on its pivot, shrinks it evenly when its measured text is
 * wider than maxWidth, and shifts it so that its centre, left edge or right edge sits on the
 * label's origin; each text or width change runs calcAlign again.
 */
#include "game/framework/ZuLabel.h"

#include "engine/content/TextField.h"
#include "platform/Number.h"

namespace game {

ZuLabel::ZuLabel(const std::string& text, const ZuFontStyle& style, const std::string& align, double maxWidth,
                 double heightMul)
    : maxWidth(maxWidth) {
  // The box is one unit wider than maxWidth and style.size × heightMul tall: with the defaults and
  // size 30 it is 631 × 60.
  textField = std::make_shared<engine::text::TextField>(platform::toInt32(maxWidth + 1),
                                                        platform::toInt32(style.size * heightMul), text,
                                                        style.fontName, style.size, style.color, true);
  addChild(textField);
  textField->alignPivot("center", "center");
  setAlign(align);
  textField->autoScale(true);
  calcAlign();
}

void ZuLabel::setText(const std::string& text) {
  textField->text(text);
  calcAlign();
}

void ZuLabel::calcAlign() {
  auto bounds = textField->textBounds();
  if (maxWidth < bounds.width) {
    textField->setScaleX(maxWidth / bounds.width);
    textField->setScaleY(maxWidth / bounds.width);
  }
  if (textAlign == "center")
    textField->setX(0);
  else if (textAlign == "left")
    textField->setX(bounds.width * 0.5);
  else if (textAlign == "right")
    textField->setX(bounds.width * -0.5);
}

void ZuLabel::limitWidth(double width) {
  maxWidth = width;
  calcAlign();
}

double ZuLabel::getTextWidth() { return textField->textBounds().width * scaleX(); }

}  // namespace game
