/*
 * Looks up a text id in the string manager and passes the resulting text to the plain label, both
 * on construction and on every setText.
 */
#include "game/framework/ZuLocalizedLabel.h"

#include "game/framework/ZuStringManager.h"

namespace game {

ZuLocalizedLabel::ZuLocalizedLabel(const std::string& textId, const ZuFontStyle& style, const std::string& align,
                                   double maxWidth)
    : ZuLabel(ZuStringManager::getInstance().getString(textId), style, align, maxWidth, 2) {}

void ZuLocalizedLabel::setText(const std::string& textId) {
  ZuLabel::setText(ZuStringManager::getInstance().getString(textId));
}

}  // namespace game
