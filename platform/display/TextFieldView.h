#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/text/TextField.h"

namespace platform::display {

// A native display object that shows a platform text field, with the runtime's auto-size and
// background box.
class TextFieldView : public DisplayObject {
 public:
  TextFieldView();

  text::TextField& field() { return *mField; }
  const text::TextField& field() const { return *mField; }
  const std::string& text() const { return mText; }
  void setText(const std::string& value);
  void setDefaultTextFormat(const text::TextFormat& value);
  void setWordWrap(bool value);
  // "none" keeps the set size; "left", "center" and "right" fit the height to the text (and, without
  // word wrap, the width).
  const std::string& autoSize() const { return mAutoSize; }
  void setAutoSize(const std::string& value);
  bool background() const { return mBackground; }
  void setBackground(bool value) { mBackground = value; }
  uint32_t backgroundColor() const { return mBackgroundColor; }
  void setBackgroundColor(uint32_t value) { mBackgroundColor = value & 0xffffff; }
  double width() const override { return mField->width(); }
  void setWidth(double value);
  double height() const override { return mField->height(); }
  void setHeight(double value) { mField->setHeight(value); }

  void drawInto(BitmapData& canvas, const geom::Matrix& matrix, double alpha) const override;
  std::string className() const override { return "platform.display::TextFieldView"; }

 private:
  void fit();

  std::shared_ptr<text::TextField> mField;
  std::string mText;
  std::string mAutoSize = "none";
  bool mBackground = false;
  uint32_t mBackgroundColor = 0xffffff;
};

}  // namespace platform::display
