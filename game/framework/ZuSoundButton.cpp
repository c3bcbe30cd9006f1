/*
 * Stacks two centred pictures and shows one of them, chosen by checkFunc. A touch that hits marks
 * the press handled, runs func, then asks checkFunc again.
 */
#include "game/framework/ZuSoundButton.h"

#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

ZuSoundButton::ZuSoundButton(const std::string& soundOnName, const std::string& soundOffName, Callback func,
                             std::function<bool()> checkFunc)
    : func(std::move(func)), checkFunc(std::move(checkFunc)) {
  soundOn = Utils::CreateCenteredImage(soundOnName);
  soundOff = Utils::CreateCenteredImage(soundOffName);
  addChild(soundOn);
  addChild(soundOff);
  // The stored size comes from the on picture alone.
  picWidth = soundOn->width();
  picHeight = soundOn->height();
  calcSound();
}

void ZuSoundButton::calcSound() {
  // Without a checkFunc the off picture shows.
  const bool on = checkFunc && checkFunc();
  soundOn->setVisible(on);
  soundOff->setVisible(!on);
}

void ZuSoundButton::onMouseDown(double x, double y) {
  if (!hitTestSmart(x, y)) return;
  wasHandlerThisFrame = true;
  if (func) {
    // Calling a copy keeps the callable alive even if it reassigns func.
    Callback fire = func;
    fire();
  }
  calcSound();
}

}  // namespace game
