#pragma once
#include "game/framework/ZuLabel.h"

namespace game {

// A label showing the text of a text id in the language chosen at start-up.
class ZuLocalizedLabel : public ZuLabel {
 public:
  ZuLocalizedLabel(const std::string& textId, const ZuFontStyle& style, const std::string& align = "center",
                   double maxWidth = 700);
  std::string className() const override { return "game::ZuLocalizedLabel"; }

  using ZuLabel::setText;
  // Takes a text id.
  void setText(const std::string& textId) override;
};

}  // namespace game
