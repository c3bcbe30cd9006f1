/*
 * A character slot of the selection screen shows the character's picture over a dimmed back, a
 * price while locked and a sign when selected. A press selects it without clicking. The release
 * clicks only if it stayed near the press height, and the click either starts play with that
 * character or asks the selection screen to buy it. Each frame the slot shows or hides itself by
 * asking the selection screen whether its scrolled position is visible.
 */
#include "game/menus/CharButton.h"

#include "game/framework/Fonts.h"
#include "game/framework/GameData.h"
#include "game/framework/Images.h"
#include "game/framework/PricePic.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/play/PlayState.h"

namespace game {

CharButton::CharButton(int id) : ZuButton2(Images::CHAR_BUTTON_BACK), id(id) {
  setHandler(bind(&CharButton::onTouch));
  picture->setAlpha(0.6);
  frontPic = Utils::CreateCenteredImage("human_" + std::to_string(id) + "_2");
  addChild(frontPic);
  // Tall pictures shrink to 160 high, so a picture 200 high gets scale 0.8; shorter ones keep
  // their size.
  if (frontPic->height() > 160) {
    const double scale = 160 / frontPic->height();
    frontPic->setScaleX(scale);
    frontPic->setScaleY(scale);
  }
  const auto& data = GameData::getInstance();
  if (!data.isCharacterUnlocked(id)) {
    const CharDef* def = data.getCharacterDef(id);
    // A missing character definition shows a price of 0.
    pricePic = std::make_shared<PricePic>(def ? int(def->price) : 0, "center");
    addChild(pricePic);
    pricePic->setY(60);
  }
}

std::shared_ptr<SelectCharacterState2> CharButton::selection() const {
  return std::dynamic_pointer_cast<SelectCharacterState2>(screen());
}

void CharButton::setLocked(bool value) {
  locked = value;
  if (locked) {
    frontPic->setColor(0x000000);
    frontPic->setAlpha(0.6);
  } else {
    frontPic->setColor(0xffffff);
    frontPic->setAlpha(1);
    // Unlocking removes the price for good, so locking again shows no price.
    if (pricePic) {
      pricePic->removeFromParent();
      pricePic = nullptr;
    }
  }
}

void CharButton::setSelected(bool selected) {
  charSelected = selected;
  // The sign is rebuilt on each call, so selecting twice still leaves one sign.
  if (check) {
    check->removeFromParent();
    check = nullptr;
  }
  if (selected) {
    check = std::make_shared<ZuLabel2>(ZuStringManager::getInstance().getString(Strings::SELECTED),
                                       Fonts::SELECTED_SIGN, "center", 700, 2);
    check->limitWidth(picWidth - 2 * SIGN_MARGIN);
    addChild(check);
    check->setY(60);
  }
}

void CharButton::updateLogic(double dt) {
  ZuButton2::updateLogic(dt);
  auto owner = selection();
  // The parent's y is added to this button's y to give the position the owner tests; without an
  // owner the button is hidden.
  const double scroll = parent() ? parent()->y() : 0;
  setVisible(owner && owner->isVisibleY(y() + scroll));
}

// No click: a press may turn out to be the start of a drag.
void CharButton::onMouseDown(double x, double y) {
  auto owner = selection();
  if (!owner || !hitTestSmart(x, y) || !owner->isValidY(y)) return;
  wasHandlerThisFrame = true;
  liveTime = 0;
  select();
  // The press height is kept to tell a tap from a drag on release.
  downY = y;
}

void CharButton::onMouseUp(double x, double y) {
  // A click needs a release over the selected button within 20 of the press height: pressing at
  // 300 and releasing at 315 clicks, but releasing at 325 does not.
  if (!wasHandlerThisFrame && hitTestSmart(x, y) && selected && std::abs(downY - y) < 20 && callback) {
    wasHandlerThisFrame = true;
    // The copy keeps the callback alive through its call even if the call replaces it.
    Callback fire = callback;
    fire();
  }
  // The button is deselected on every release, whether it clicked or not.
  deselect();
}

void CharButton::onTouch() {
  auto& data = GameData::getInstance();
  if (data.isCharacterUnlocked(id)) {
    data.setCurrenctRagdollID(id);
    // The choice is saved after the play screen is pushed, and the hero's sound plays last.
    ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(std::make_shared<PlayState>(false)));
    data.save();
    data.playCurrentHeroSoundForced();
  } else if (auto owner = selection()) {
    owner->tryBuyRagdoll(id);
  }
}

}  // namespace game
