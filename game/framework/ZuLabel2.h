#pragma once
#include "game/framework/ZuLabel.h"

namespace game {

// A label with a greyish-blue copy of its text just below it, as a shadow. The shadow follows the
// text's position and its shrink: a shrunk text with a full-size copy behind it would read as two.
class ZuLabel2 : public ZuLabel {
 public:
  static constexpr std::uint32_t SHADOW_COLOR = 0x65679A;

  ZuLabel2(const std::string& text, const ZuFontStyle& style, const std::string& align = "center",
           double maxWidth = 700, double heightMul = 2);
  std::string className() const override { return "game::ZuLabel2"; }

  using ZuLabel::setText;
  void setText(const std::string& text) override;
  void calcAlign() override;
  virtual std::string getText() const;

  engine::text::TextField& getShadow() { return *textFieldShadow; }

 private:
  std::shared_ptr<engine::text::TextField> textFieldShadow;
  double offsetY = 7;
};

}  // namespace game
