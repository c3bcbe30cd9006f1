/*
 * Builds a single-picture button that fires its callback on touch-down when the touch hits it,
 * plays the click sound, and marks the touch handled.
 */
#include "game/framework/ZuFlatButton.h"

#include "game/framework/FrameworkLinks.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

ZuFlatButton::ZuFlatButton(const std::string& name, Callback callback) {
  picture = Utils::CreateCenteredImage(name);
  addChild(picture);
  this->callback = std::move(callback);
  picWidth = picture->width();
  picHeight = picture->height();
}

void ZuFlatButton::onMouseDown(double x, double y) {
  // Without a callback the touch is not marked, so later widgets still get it.
  if (!callback || !hitTestSmart(x, y)) return;
  wasHandlerThisFrame = true;
  FrameworkLinks::play(clickSound, 1);
  // The copy keeps the callback alive even if calling it replaces or destroys this button.
  Callback fire = callback;
  fire();
}

}  // namespace game
