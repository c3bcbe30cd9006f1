/*
 * Runs one twinkling star, either built with a delay or kept as a spare for reuse. Both the delay
 * constructor and reuse draw the spin speed and then call start, which resets the star's alpha,
 * scale and wait. updateLogic then spins it every frame, fades it in and back out, and kills it at
 * zero alpha.
 */
#include "game/play/StarParticle.h"

#include "engine/gpu/BlendMode.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

StarParticle::StarParticle(double delay) : rotSpeed(Utils::RandomRange(-7, 7)) {
  makePicture();
  start(delay);
}

StarParticle::StarParticle() { makePicture(); }

void StarParticle::makePicture() {
  mStar = Utils::CreateCenteredImage("star");
  addChild(mStar);
  mStar->setBlendMode(engine::display::BlendMode::ADD);
  mStar->setAlpha(0.7);
}

void StarParticle::reuse(double delay) {
  rotSpeed = Utils::RandomRange(-7, 7);
  show = true;
  killed = false;
  forceLiveTime = 0;
  setRotation(0);
  setVisible(true);
  start(delay);
}

void StarParticle::start(double delay) {
  setAlpha(0);
  liveTime = delay;
  // The inner picture gets a random final size of 1 to 1.5, while the outer scale grows from 0 and
  // so reaches about 1 when the alpha reaches 1.
  const double scale = Utils::RandomRange(1, 1.5);
  mStar->setScaleX(scale);
  mStar->setScaleY(scale);
  setScaleX(0);
  setScaleY(0);
}

void StarParticle::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  setRotation(rotation() + rotSpeed * dt);
  if (liveTime <= 0) return;
  // At a rate of 3 per second, alpha goes from 0 to 1 in about 0.33 s and back down in about the
  // same time.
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
