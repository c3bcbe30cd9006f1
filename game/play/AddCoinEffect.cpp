/*
 * Builds a "+n" label in a style picked by the coin's value and starts two tweens on it: a 0.7 s
 * cubic rise to y = -100 and a 0.4 s fade starting at 0.5 s, whose end kills the effect. A spare
 * gets its label but no tweens; reuse clears the killed flag and clocks and puts the label back
 * before starting them.
 */
#include "game/play/AddCoinEffect.h"

#include "engine/animation/Cubic.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Fonts.h"
#include "game/framework/ZuLabel2.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

namespace {
const ZuFontStyle& styleFor(int count) {
  switch (count) {
    case 1: return Fonts::ADD_GEM;
    case 2: return Fonts::ADD_GEM_2;
    case 3: return Fonts::ADD_GEM_3;
    case 4: return Fonts::ADD_GEM_4;
    // Any count other than 1 to 4, including 0 or a negative one, takes the fifth style.
    default: return Fonts::ADD_GEM_5;
  }
}
}  // namespace

AddCoinEffect::AddCoinEffect(int count) : AddCoinEffect(count, Spare{}) { start(); }

AddCoinEffect::AddCoinEffect(int count, Spare) : mCount(count) {
  // Appended rather than `"+" + std::to_string(count)`, on which GCC 12 at -O3 warns falsely (-Wrestrict).
  std::string text = "+";
  text += std::to_string(count);
  mLabel = std::make_shared<ZuLabel2>(text, styleFor(count), "center", 700, 2);
  addChild(mLabel);
}

void AddCoinEffect::reuse() {
  killed = false;
  liveTime = 0;
  forceLiveTime = 0;
  mLabel->setY(0);
  mLabel->setAlpha(1);
  start();
}

void AddCoinEffect::start() {
  Motion::to(mLabel, 0.7, Vars().set("y", -100).ease(engine::motion::Cubic::easeOut));
  Motion::to(mLabel, 0.4, Vars().set("alpha", 0).delay(0.5).onComplete(weakCallback(this, &AddCoinEffect::killObject)));
}

}  // namespace game
