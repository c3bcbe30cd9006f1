/*
 * Wraps a shared text field as a display object, keeping its own copy of the text so it can be set
 * again after a format change, and re-fitting the field's size after each change that can alter
 * the text's extent. Drawing fills an optional background box under the field's transformed
 * bounds, then lets the field paint itself.
 */
#include "platform/display/TextFieldView.h"

#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/Compositing.h"

namespace platform::display {

TextFieldView::TextFieldView() : mField(std::make_shared<text::TextField>()) {}

void TextFieldView::setText(const std::string& value) {
  mText = value;
  mField->setText(value);
  fit();
}

void TextFieldView::setDefaultTextFormat(const text::TextFormat& value) {
  mField->setDefaultTextFormat(value);
  // The stored copy of the text is set again after the new default format, so the field's text
  // goes through setText with that format in place.
  mField->setText(mText);
  fit();
}

void TextFieldView::setWordWrap(bool value) {
  mField->setWordWrap(value);
  // Word wrap and multiline are always switched together.
  mField->setMultiline(value);
  fit();
}

void TextFieldView::setAutoSize(const std::string& value) {
  mAutoSize = value;
  fit();
}

void TextFieldView::setWidth(double value) {
  mField->setWidth(value);
  fit();
}

void TextFieldView::fit() {
  // In any mode but "none" the height follows the text plus a gutter on each side. The width
  // follows only without word wrap, because a wrapped field keeps the width it was given.
  if (mAutoSize == "none") return;
  if (!mField->wordWrap()) mField->setWidth(mField->textWidth() + 2 * text::TextField::GUTTER);
  mField->setHeight(mField->textHeight() + 2 * text::TextField::GUTTER);
}

void TextFieldView::drawInto(BitmapData& canvas, const geom::Matrix& m, double alpha) const {
  // The box spans the field's size scaled by the matrix's a and d and moved by its translation,
  // rounded to whole pixels. Rotation and skew terms play no part in it.
  if (mBackground)
    fillBlended(canvas, static_cast<int>(std::lround(m.tx)), static_cast<int>(std::lround(m.ty)),
                static_cast<int>(std::lround(m.a * width() + m.tx)), static_cast<int>(std::lround(m.d * height() + m.ty)),
                mBackgroundColor, alpha);
  mField->drawTo(canvas, m, true);
}

}  // namespace platform::display
