#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuFontStyle.h"
#include "game/framework/ZuGUIObject.h"

namespace engine::text {
class TextField;
}

namespace game {

// One line of bold bitmap-font text centred on the label's position, or starting ("left") or ending
// ("right") there. A text wider than the maximum width is scaled down to fit, and the field keeps that
// scale for later, shorter texts. Labels take no touches.
class ZuLabel : public ZuGUIObject {
 public:
  ZuLabel(const std::string& text, const ZuFontStyle& style, const std::string& align = "center",
          double maxWidth = 630, double heightMul = 2);
  std::string className() const override { return "game::ZuLabel"; }

  virtual void setText(const std::string& text);
  void setText(int number) { setText(std::to_string(number)); }
  // Takes effect at the next calcAlign (setText runs it).
  virtual void setAlign(const std::string& textAlign) { this->textAlign = textAlign; }
  virtual void calcAlign();
  // Narrows the width the text may take: a longer text shrinks to it, still on one line (the field's
  // box keeps the width it was made with, so the text is scaled rather than wrapped).
  virtual void limitWidth(double width);
  // The drawn text's width times the label's own scaleX (the field's shrink is not counted).
  virtual double getTextWidth();

  engine::text::TextField& getTextField() { return *textField; }

 protected:
  std::shared_ptr<engine::text::TextField> textField;
  std::string textAlign = "center";
  double maxWidth;
};

}  // namespace game
