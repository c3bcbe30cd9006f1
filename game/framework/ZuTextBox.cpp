/*
 * Builds a text field the size of the box, fills it with the looked-up text of an id, centres its
 * pivot and lets it scale down to fit.
 */
#include "game/framework/ZuTextBox.h"

#include "engine/content/TextField.h"
#include "game/framework/ZuStringManager.h"
#include "platform/Number.h"

namespace game {

ZuTextBox::ZuTextBox(const std::string& textId, const ZuFontStyle& style, double maxWidth, double maxHeight,
                     const std::string& font) {
  // The box sizes are converted to integers with toInt32 for the field.
  textField = std::make_shared<engine::text::TextField>(platform::toInt32(maxWidth), platform::toInt32(maxHeight),
                                                        ZuStringManager::getInstance().getString(textId), font,
                                                        style.size, style.color, true);
  addChild(textField);
  textField->alignPivot("center", "center");
  textField->autoScale(true);
}

void ZuTextBox::setText(const std::string& textId) {
  // This uses the same lookup as the constructor, so an unknown id shows as "[id]".
  textField->text(ZuStringManager::getInstance().getString(textId));
}

}  // namespace game
