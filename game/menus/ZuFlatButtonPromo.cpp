/*
 * A press inside the picture selects the button and tints it, a move outside deselects it, and a
 * release inside while still selected fires the callback once. The picture is centred on the
 * button's origin.
 */
#include "game/menus/ZuFlatButtonPromo.h"

#include "game/framework/ZuImage.h"

namespace game {

ZuFlatButtonPromo::ZuFlatButtonPromo(std::shared_ptr<engine::textures::Texture> texture, Callback callback) {
  picture = std::make_shared<ZuImage>(std::move(texture));
  addChild(picture);
  // Shifting by half the size makes the button's own x and y the middle of the picture.
  picture->setX(-picture->width() / 2);
  picture->setY(-picture->height() / 2);
  this->callback = std::move(callback);
  picWidth = picture->width();
  picHeight = picture->height();
}

void ZuFlatButtonPromo::onMouseDown(double x, double y) {
  if (wasHandlerThisFrame || !hitTestSmart(x, y)) return;
  wasHandlerThisFrame = true;
  liveTime = 0;
  select();
}

void ZuFlatButtonPromo::onMouseMove(double x, double y) {
  if (!hitTestSmart(x, y)) deselect();
}

void ZuFlatButtonPromo::onMouseUp(double x, double y) {
  if (!wasHandlerThisFrame && hitTestSmart(x, y) && selected && callback) {
    wasHandlerThisFrame = true;
    // The callback is copied before deselecting and firing, so the copy still runs even if the
    // callback replaces or releases this button.
    Callback fire = callback;
    deselect();
    fire();
    return;
  }
  deselect();
}

void ZuFlatButtonPromo::select() {
  if (selected) return;
  picture->setColor(PRESSED_TINT);
  selected = true;
}

void ZuFlatButtonPromo::deselect() {
  if (!selected) return;
  selected = false;
  picture->setColor(NORMAL_TINT);
}

}  // namespace game
