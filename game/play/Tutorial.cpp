/*
 * Builds the tutorial overlay (two half-screen veils, a hint and caption for each side, a column
 * of middle dashes and a tapping hand) and drives it from score changes. The constructor shows
 * only the right lesson and hides the left parts at alpha 0, with the whole overlay transparent.
 * onAddToList fades it in and hands the veils to the owning screen. onChangeScore swaps the lesson
 * sides at 3 and fades the overlay out and kills it at 6, and onDead then stops the hand.
 */
#include "game/play/Tutorial.h"

#include <utility>

#include "engine/animation/Circ.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStringManager.h"
#include "game/play/Camera.h"
#include "game/play/HandAnim.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

namespace {
std::shared_ptr<ZuImage> halfVeil() {
  // 350 units wide, one half of the layout whose middle line, dashes included, sits at x 350.
  auto veil = Utils::CreateCenteredImageWithSize("white", 350, Constants::SCREEN_HEIGHT);
  veil->setColor(0x000000);
  return veil;
}
}  // namespace

Tutorial::Tutorial(std::shared_ptr<Camera> cam) : camera(std::move(cam)) {
  camera->setAdditionalOffsetXFast(offset);
  auto& strings = ZuStringManager::getInstance();

  shaderLeft = halfVeil();
  addChild(shaderLeft);
  shaderLeft->setAlpha(0.5);

  rightHint = Utils::CreateCenteredImage("right_hint");
  addChild(rightHint);
  rightHint->setX(525);
  rightHint->setY(60);
  rightText = std::make_shared<ZuLabel2>(strings.getString(Strings::TUTORIAL_RIGHT), Fonts::TUTORIAL_TEXT, "center", CAPTION_WIDTH, 4);
  rightText->setX(525);
  rightText->setY(230);
  addChild(rightText);

  leftHint = Utils::CreateCenteredImage("left_hint");
  addChild(leftHint);
  leftHint->setX(175);
  leftHint->setY(60);
  leftHint->setVisible(false);
  leftHint->setAlpha(0);
  leftText = std::make_shared<ZuLabel2>(strings.getString(Strings::TUTORIAL_LEFT), Fonts::TUTORIAL_TEXT, "center", CAPTION_WIDTH, 4);
  leftText->setX(175);
  leftText->setY(230);
  addChild(leftText);
  leftText->setVisible(false);
  leftText->setAlpha(0);

  shaderRight = halfVeil();
  addChild(shaderRight);
  shaderRight->setAlpha(0);
  shaderRight->setVisible(false);

  // The overlay starts transparent, and onAddToList tweens it to 1 over 0.7 seconds.
  setAlpha(0);

  dashes = std::make_shared<ZuContainer>();
  addChild(dashes);

  hand = std::make_shared<HandAnim>();
  addChild(hand);
  hand->setX(595);
  hand->setY(680);
  layout();
}

void Tutorial::layout() {
  // Dashes from 195 units below the top of the stage to past its bottom.
  const double top = -(Constants::SCREEN_HEIGHT - Constants::ASSETS_HEIGHT) / 2;
  const double bottom = top + Constants::SCREEN_HEIGHT;
  int count = 0;
  for (double y = top + 195; y < bottom + 45; y += 45, ++count) {
    // Dashes are made only when the existing ones run out and are reused on later passes. Surplus
    // ones are hidden below rather than removed.
    if (count == dashes->numChildren()) dashes->addChild(Utils::CreateCenteredImage("dotted_line"));
    auto dash = dashes->getChildAt(count);
    dash->setX(350);
    dash->setY(y);
    dash->setVisible(true);
  }
  for (int i = count; i < dashes->numChildren(); ++i) dashes->getChildAt(i)->setVisible(false);
}

void Tutorial::onAddToList() {
  auto self = sharedAs<Tutorial>();
  // With no shared owner there is nothing to tween or register, so the overlay stays at alpha 0.
  if (!self) return;
  Motion::to(self, 0.7, Vars().set("alpha", 1));
  if (auto owner = screen()) {
    // Each veil reaches the middle line from its side, both from the top of the stage to its bottom.
    owner->coverStage(shaderLeft, -1, 351);
    owner->coverStage(shaderRight, 350, 351);
    owner->layoutWith(self);
  }
}

void Tutorial::onChangeScore(double score) {
  // The score is compared exactly, so a score that jumps past 3 or 6 never triggers that step.
  if (score == 3) {
    // The camera leans the same distance to the other side.
    camera->setAdditionalOffsetX(-offset);
    Motion::to(shaderLeft, 0.5, Vars().set("alpha", 0));
    shaderRight->setVisible(true);
    Motion::to(shaderRight, 0.5, Vars().set("alpha", 0.5));
    // The hand moves from x 595 to 245, 350 units left, the same place across the middle line.
    Motion::to(hand, 0.5, Vars().set("x", 245).ease(engine::motion::Circ::easeOut));
    Motion::to(rightHint, 0.5, Vars().set("alpha", 0));
    Motion::to(rightText, 0.5, Vars().set("alpha", 0));
    leftHint->setVisible(true);
    leftText->setVisible(true);
    Motion::to(leftHint, 0.5, Vars().set("alpha", 1));
    Motion::to(leftText, 0.5, Vars().set("alpha", 1));
  } else if (score == 6) {
    camera->setAdditionalOffsetX(0);
    // The overlay is faded out and killed only when a shared owner exists.
    if (auto self = weak_from_this().lock())
      Motion::to(self, 0.5, Vars().set("alpha", 0).onComplete(weakCallback(this, &Tutorial::killObject)));
  }
}

void Tutorial::onDead() {
  // The hand would otherwise cycle on the tween clock for ever.
  hand->stop();
  // The base handling runs after the hand is stopped.
  ZuGameObject::onDead();
}

}  // namespace game
