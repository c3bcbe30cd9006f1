#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuFontStyle.h"
#include "game/framework/ZuGUIObject.h"

namespace engine::text {
class TextField;
}

namespace game {

// A fixed box of bold text for a text id, centred on its position; the font shrinks to fit the box.
class ZuTextBox : public ZuGUIObject {
 public:
  ZuTextBox(const std::string& textId, const ZuFontStyle& style, double maxWidth, double maxHeight,
            const std::string& font = "open-sans");
  std::string className() const override { return "game::ZuTextBox"; }

  virtual void setText(const std::string& textId);
  engine::text::TextField& getTextField() { return *textField; }

 private:
  std::shared_ptr<engine::text::TextField> textField;
};

}  // namespace game
