/*
 * Runs the hand as two tween steps that call each other through their completion callbacks:
 * animEnded1 tilts the hand and bursts the ring, and animEnded2 turns the hand back and starts
 * animEnded1 again.
 */
#include "game/play/HandAnim.h"

#include "engine/animation/Circ.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

HandAnim::HandAnim() {
  wave = Utils::CreateCenteredImage("tap_wave");
  addChild(wave);
  wave->setX(-135);
  wave->setY(-70);
  wave->setAlpha(0);
  pic = Utils::CreateCenteredImage("hand");
  addChild(pic);
  // The hand rotates about the point at 80% of its width and 70% of its height.
  pic->setPivotX(pic->width() * 0.8);
  pic->setPivotY(pic->height() * 0.7);
  animEnded1();
}

void HandAnim::animEnded1() {
  Motion::to(pic, 0.4, Vars().set("rotation", 0.2).delay(0.4).onComplete(weakCallback(this, &HandAnim::animEnded2)));
  if (wave) {
    // The ring starts again from zero scale each cycle. It grows to 1.3 over 0.3 s while fading
    // from full to none between 0.1 s and 0.3 s.
    wave->setScaleX(0);
    wave->setScaleY(0);
    Motion::to(wave, 0.3, Vars().set("scaleX", 1.3).set("scaleY", 1.3).ease(engine::motion::Circ::easeOut));
    wave->setAlpha(1);
    Motion::to(wave, 0.2, Vars().set("alpha", 0).delay(0.1));
  }
}

void HandAnim::animEnded2() {
  Motion::to(pic, 0.4, Vars().set("rotation", 0).onComplete(weakCallback(this, &HandAnim::animEnded1)));
}

void HandAnim::stop() {
  Motion::killTweensOf(pic);
  Motion::killTweensOf(wave);
  // Bound callbacks of the hand no longer run either.
  markGone();
}

}  // namespace game
