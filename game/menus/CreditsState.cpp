/*
 * Builds the credits overlay from a fixed table of text ids and styles. init stacks one centred
 * label per entry in a container, places the block around the middle of the stage and fades the
 * overlay and its veil in. A tap stops whatever fade is running and fades the overlay out once.
 * When that fade ends, the overlay pops itself if it is still on top.
 */
#include "game/menus/CreditsState.h"

#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/scene/Sprite.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/Images.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

const std::vector<CreditsState::Line>& CreditsState::lines() {
  // A function-local static, built on the first call and shared by every later one.
  static const std::vector<Line> list{
      {Strings::CREDITS_PROGRAMMING, Fonts::CREDITS_HEADER_TEXT},
      {Strings::CREDITS_PERSON_1, Fonts::CREDITS_TEXT},
      {"", Fonts::CREDITS_TEXT},
      {Strings::CREDITS_ART, Fonts::CREDITS_HEADER_TEXT},
      {Strings::CREDITS_PERSON_2, Fonts::CREDITS_TEXT},
      {Strings::CREDITS_PERSON_3, Fonts::CREDITS_TEXT},
      {"", Fonts::CREDITS_TEXT},
      {Strings::CREDITS_SOUND, Fonts::CREDITS_HEADER_TEXT},
      {Strings::CREDITS_PERSON_4, Fonts::CREDITS_TEXT},
  };
  return list;
}

void CreditsState::init() {
  ZuGameState::init();
  auto veil = addStageVeil(0x000000);

  container = std::make_shared<engine::display::Sprite>();
  addChild(container);
  const auto& list = lines();
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto label = std::make_shared<ZuLabel2>(ZuStringManager::getInstance().getString(list[i].textId), list[i].style,
                                            "center", 700, 2);
    // Each entry sits LINE_SPACING below the one before, so with the nine entries the last label
    // is at y 440.
    label->setY(LINE_SPACING * static_cast<double>(i));
    container->addChild(label);
  }
  container->setX(350);
  // Centres the block's height on y 400.
  container->setY(400 - container->height() / 2);

  setAlpha(0);
  Motion::to(sharedAs<CreditsState>(), 0.5, Vars().set("alpha", 1));
  Motion::to(veil, 0.5, Vars().set("alpha", 0.85));
}

void CreditsState::onMouseDown(double x, double y) {
  // hiddingNow makes a second tap do nothing while the fade out runs.
  if (hiddingNow) return;
  auto self = sharedAs<CreditsState>();
  // Also kills the fade in, so a tap during it fades out from the alpha reached so far.
  Motion::killTweensOf(self);
  Motion::to(self, 0.35, Vars().set("alpha", 0).onComplete(bind(&CreditsState::onHideEnded)));
  hiddingNow = true;
}

void CreditsState::onHideEnded() {
  auto manager = ZuStateManager::getInstance();
  if (manager->getTopState().get() == this) manager->popState();
}

}  // namespace game
