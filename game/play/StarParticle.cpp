#include "game/play/StarParticle.h"

#include "engine/gpu/BlendMode.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

StarParticle::StarParticle(double delay) : rotSpeed(Utils::RandomRange(-7, 7)) {
  auto star = Utils::CreateCenteredImage("star");
  addChild(star);
  star->setBlendMode(engine::display::BlendMode::ADD);
  setAlpha(0);
  liveTime = delay;
  const double scale = Utils::RandomRange(1, 1.5);
  star->setScaleX(scale);
  star->setScaleY(scale);
  star->setAlpha(0.7);
  setScaleX(0);
  setScaleY(0);
}

void StarParticle::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  setRotation(rotation() + rotSpeed * dt);
  if (liveTime <= 0) return;
  const double c = 3 * dt;
  if (show) {
    setAlpha(alpha() + c);
    setScaleX(scaleX() + c);
    setScaleY(scaleY() + c);
    if (alpha() >= 1) show = false;
  } else {
    setAlpha(alpha() - c);
    setScaleX(scaleX() - c);
    setScaleY(scaleY() - c);
    if (alpha() <= 0) {
      setVisible(false);
      killObject();
    }
  }
}

}  // namespace game
