/*
 * Moves the player's figure with tweens on the object itself (x, y, alpha, rotation) and on the
 * visible direction image (the hop's y). The play screen updates xIndex, yIndex and zIndex and
 * then calls moveTo or slideTo. The end of each slide tween calls the screen's slideStep, which
 * asks for the next slide. The tweens and the falls reach the figure through weak_from_this, so
 * they do nothing once no one owns it.
 */
#include "game/play/Hero.h"

#include <cmath>
#include <numbers>

#include "engine/animation/Cubic.h"
#include "engine/animation/Linear.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/gpu/DrawPreparation.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/play/Faller.h"
#include "game/play/PlayState.h"
#include "game/play/StarParticle.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

Hero::Hero(int characterId, double shadowScale) : Tile(0, 0, 1, "", 0, "") {
  container = std::make_shared<ZuContainer>();
  addChild(container);
  // There is one image for each direction from 0 to 3, all hidden; changeDirection shows exactly
  // one of them.
  for (int d = 0; d < 4; ++d) {
    auto picture = Utils::CreateCenteredImageWithProxy("human_" + std::to_string(characterId) + "_" + std::to_string(d));
    container->addChild(picture);
    picture->setVisible(false);
    pics.push_back(picture);
  }
  changeDirection(0);
  shadow = Utils::CreateCenteredImage("hero_shadow");
  addChildAt(shadow, 0);
  shadow->setY(12);
  shadow->setAlpha(0.7);
  shadowScaleFactor = shadowScale;
  particlesLayer = std::make_shared<ZuContainer>();
  addChild(particlesLayer);
  Utils::ReserveChildren(*particlesLayer, static_cast<int>(kBoostStars));
  particles.reserve(kBoostStars);
  mStars.reserve(kBoostStars);
  // The stars are made and prepared for drawing up front, so a boost reuses them instead of making
  // new ones.
  for (std::size_t k = 0; k < kBoostStars; ++k) {
    mStars.push_back(std::make_shared<StarParticle>());
    engine::core::DrawPreparation::prepare(*mStars.back());
  }
}

void Hero::changeDirection(int dir) {
  // A direction outside 0..3 is ignored, and the current image stays.
  if (dir < 0 || dir > 3) return;
  if (pic) pic->setVisible(false);
  pic = pics[static_cast<std::size_t>(dir)];
  pic->setVisible(true);
  direction = dir;
}

void Hero::teleportToGoal() {
  // Makes the cell just reached the depth cell, until the next move brings new indices.
  xIndexOld = xIndex;
  yIndexOld = yIndex;
  zIndexOld = zIndex;
}

// Sums the old cell's x and y, with z used only as a tie-break: cell (2, 3, 1) gives 5.001.
double Hero::depth() const { return xIndexOld + yIndexOld + 0.001 * zIndexOld; }

void Hero::hop(double height, double time) {
  Motion::to(pic, time / 2, Vars().set("y", -height).ease(engine::motion::Cubic::easeOut));
  Motion::to(pic, time / 2, Vars().set("y", 0).delay(time / 2).ease(engine::motion::Cubic::easeIn));
}

void Hero::moveTo(double x, double y, bool jump) {
  auto self = weak_from_this().lock();
  if (!self) return;
  pic->setY(0);
  // A hop under way is abandoned where it is.
  Motion::killTweensOf(pic);
  // Killing the figure's own tweens stops a move or slide mid-way, so the new tween starts from
  // where the figure stands.
  Motion::killTweensOf(self);
  hop(jump ? Constants::HIGH_JUMP_HEIGHT : Constants::JUMP_HEIGHT, Constants::JUMP_TIME);
  Motion::to(self, Constants::JUMP_TIME,
             Vars().set("x", x).set("y", y).ease(engine::motion::Linear::easeNone).onComplete(
                 weakCallback(this, &Hero::onMoveEnded)));
}

void Hero::slideTo(double x, double y, bool jump, int stepsLeft) {
  auto self = weak_from_this().lock();
  if (!self) return;
  pic->setY(0);
  Motion::killTweensOf(pic);
  Motion::killTweensOf(self);
  // The slide starts fast and slows down toward its end.
  const double w = Constants::SLIDE_TIME + stepsLeft * Constants::SLIDE_TIME / (-14) * 0.7;
  hop(jump ? Constants::JUMP_HEIGHT : 0, w);
  Vars vars;
  vars.set("x", x).set("y", y).onComplete(weakCallback(this, &Hero::onSlideEnded));
  // Only the last slide hop eases out into the stop.
  if (stepsLeft == 1) {
    vars.ease(engine::motion::Cubic::easeOut);
  } else {
    vars.ease(engine::motion::Linear::easeNone);
  }
  Motion::to(self, w, vars);
}

void Hero::onSlideEnded() {
  if (auto screen = playState()) screen->slideStep();
}

void Hero::startFall(double delay, double startSpeed) {
  auto self = std::static_pointer_cast<Hero>(weak_from_this().lock());
  if (!self) return;
  auto faller = std::make_shared<Faller>(self, delay, nullptr);
  faller->setStartSpeed(startSpeed);
  if (auto screen = playState()) screen->addGameObject(faller);
}

void Hero::fallHero() {
  // The hidding flag makes the two falls exclusive: the first call wins and any later call does
  // nothing.
  if (hidding) return;
  GameData::getInstance().playCurrentHeroSound();
  hidding = true;
  // A negative start speed first moves the figure toward smaller y. With yAccel at 2500, that rise
  // ends after 0.14 s here and after 0.4 s in hideHero.
  startFall(0, -350);
  auto self = weak_from_this().lock();
  if (!self) return;
  Motion::to(self, 0.25, Vars().set("alpha", 0).delay(0.72));
  // Spins by a random angle of up to four turns either way over 10 s.
  Motion::to(self, 10, Vars().set("rotation", Utils::RandomRange(-8 * std::numbers::pi, 8 * std::numbers::pi)));
  Motion::to(shadow, 0.15, Vars().set("alpha", 0));
}

void Hero::hideHero(double delay) {
  if (hidding) return;
  hidding = true;
  startFall(delay, -1000);
  auto self = weak_from_this().lock();
  if (!self) return;
  Motion::to(self, 0.25, Vars().set("alpha", 0).delay(delay + 0.9));
  Motion::to(self, 10,
             Vars().set("rotation", Utils::RandomRange(-8 * std::numbers::pi, 8 * std::numbers::pi)).delay(delay));
  Motion::to(shadow, 0.15, Vars().set("alpha", 0).delay(delay));
  // The voice comes with the jump, after the delay.
  Motion::to(self, 0, Vars().delay(delay).onComplete(weakCallback(this, [](Hero&) {
               GameData::getInstance().playCurrentHeroSound();
             })));
}

void Hero::runParticleAnim() {
  // stopParticles faded this layer out, so it is made opaque again before the stars restart.
  particlesLayer->setAlpha(1);
  particlesLayer->removeChildren();
  particles.clear();
  for (std::size_t k = 0; k < kBoostStars; ++k) {
    const auto& star = mStars[k];
    // Star k gets a delay of -0.06 × k: 0 for the first star and -1.14 for the last.
    star->reuse(-0.06 * static_cast<double>(k));
    particles.push_back(star);
    particlesLayer->addChild(star);
    star->setX(Utils::RandomRange(-50, 50));
    star->setY(Utils::RandomRange(-55, 55));
  }
}

void Hero::stopParticles() {
  // Emptying particles stops updateLogic from advancing the stars; they stay in the layer while it
  // fades.
  particles.clear();
  if (particlesLayer) Motion::to(particlesLayer, 0.2, Vars().set("alpha", 0));
}

void Hero::updateLogic(double dt) {
  Tile::updateLogic(dt);
  if (pic) {
    const double s = shadowScaleFactor;
    // pic's y is negative during a hop, so the shadow shrinks as the figure rises. At the top of a
    // high jump it is 0.7 × shadowScaleFactor.
    const double scale = s + pic->y() / Constants::HIGH_JUMP_HEIGHT * 0.3 * s;
    shadow->setScaleX(scale);
    shadow->setScaleY(scale);
  }
  for (std::size_t i = 0; i < particles.size(); ++i) {
    auto star = particles[i];
    star->updateLogic(dt);
  }
}

}  // namespace game
