/*
 * Draws a coin and a number inside an inner proxy container, so that after every text change
 * setNum can move the whole group to fit the alignment. getRight reads the number's end through
 * that move.
 */
#include "game/framework/PricePic.h"

#include "game/framework/Fonts.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"

namespace game {

PricePic::PricePic(int num, const std::string& align) : align(align) {
  proxy = std::make_shared<ZuContainer>();
  addChild(proxy);
  icon = Utils::CreateCenteredImage("coin");
  proxy->addChild(icon);
  icon->setX(-26);
  label = std::make_shared<ZuLabel2>("", Fonts::COINS_TEXT, "left", 700, 2);
  proxy->addChild(label);
  label->setX(0);
  setNum(num);
}

void PricePic::setNum(int num) {
  // Appended rather than `" " + std::to_string(num)`, on which GCC 12 at -O3 warns falsely (-Wrestrict).
  std::string text = " ";
  text += std::to_string(num);
  label->setText(text);
  // The group spans from the coin's left edge to the text's end. For example, a 40-wide coin at
  // -26 starts at -46, and 60-wide text gives a total of 106, so "center" moves the proxy to -7.
  const double iconLeft = icon->x() - icon->width() * 0.5;
  const double total = label->x() + label->getTextWidth() - iconLeft;
  if (align == "center")
    proxy->setX(-iconLeft - total * 0.5);
  else if (align == "right")
    proxy->setX(-iconLeft - total);
}

double PricePic::getRight() { return label->x() + proxy->x() + label->getTextWidth(); }

}  // namespace game
