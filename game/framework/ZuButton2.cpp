#include "game/framework/ZuButton2.h"

#include "game/framework/FrameworkLinks.h"
#include "game/framework/Images.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

ZuButton2::ZuButton2(const std::string& name, Callback callback) {
  picture = Utils::CreateCenteredImage(name);
  addChild(picture);
  pictureDown = Utils::CreateCenteredImage(name + Images::DOWN);
  addChild(pictureDown);
  pictureDown->setVisible(false);
  this->callback = std::move(callback);
  picWidth = picture->width();
  picHeight = picture->height();
}

void ZuButton2::onMouseDown(double x, double y) {
  if (!hitTestSmart(x, y)) return;
  wasHandlerThisFrame = true;
  liveTime = 0;
  select();
}

void ZuButton2::onMouseMove(double x, double y) {
  // Sliding off cancels the press; sliding back on does not press again.
  if (!hitTestSmart(x, y)) deselect();
}

void ZuButton2::onMouseUp(double x, double y) {
  const bool hit = !wasHandlerThisFrame && hitTestSmart(x, y);
  if (hit && selected && callback) {
    wasHandlerThisFrame = true;
    FrameworkLinks::play(clickSound, 1);
    // The callback may pop this button's screen: the copy keeps it callable to the end.
    Callback fire = callback;
    fire();
  }
  deselect();
}

void ZuButton2::select() {
  if (selected) return;
  picture->setVisible(false);
  pictureDown->setVisible(true);
  selected = true;
}

void ZuButton2::deselect() {
  if (!selected) return;
  selected = false;
  pictureDown->setVisible(false);
  picture->setVisible(true);
}

}  // namespace game
