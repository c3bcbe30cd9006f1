/*
 * Shows the new-best banner as a label that starts invisible at 0.8 scale. Once its screen lists
 * it, it plays its sound and runs two tweens on itself. The first is a 0.3 s pop to full size and
 * alpha with an overshoot. The second waits 0.7 s, then moves to x = -100 over 0.5 s, and its
 * completion kills the object.
 */
#include "game/play/NewBestEffect.h"

#include "engine/animation/Back.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/Fonts.h"
#include "game/framework/Sounds.h"
#include "game/framework/Strings.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStringManager.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

NewBestEffect::NewBestEffect() {
  addChild(std::make_shared<ZuLabel2>(ZuStringManager::getInstance().getString(Strings::NEW_BEST), Fonts::NEW_BEST,
                                      "center", 700, 2));
  setAlpha(0);
  setScaleX(0.8);
  setScaleY(0.8);
}

void NewBestEffect::onAddToList() {
  FrameworkLinks::play(Sounds::BEAT_BEST, 1);
  auto self = weak_from_this().lock();
  // If no one owns the banner yet, it plays only the sound and never appears.
  if (!self) return;
  Motion::to(self, 0.3, Vars().set("alpha", 1).set("scaleX", 1).set("scaleY", 1).ease(engine::motion::Back::easeOut));
  Motion::to(self, 0.5,
             Vars().set("x", -100).delay(0.7).ease(engine::motion::Back::easeIn).onComplete(
                 weakCallback(this, &NewBestEffect::killObject)));
}

}  // namespace game
