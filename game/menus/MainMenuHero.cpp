/*
 * Shows the current figure on a tile with a shadow and makes it hop. Two paused timelines, built
 * once, move the picture up and back down. updateLogic restarts one of them at random every 1.2 s
 * and scales the shadow by how high the picture is.
 */
#include "game/menus/MainMenuHero.h"

#include "engine/animation/Cubic.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Timeline.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/Images.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuContainer.h"
#include "game/framework/ZuImage.h"

namespace game {

using engine::motion::Cubic;
using engine::motion::Timeline;
using engine::motion::Vars;

MainMenuHero::MainMenuHero() {
  auto tile = Utils::CreateCenteredImage("setting_0_tile");
  addChild(tile);
  tile->setY(21);

  shadow = Utils::CreateCenteredImage(Images::HERO_SHADOW);
  // Index 1 puts the shadow above the tile and below the figure's container, which is added after
  // it.
  addChildAt(shadow, 1);
  shadow->setY(12);
  shadow->setAlpha(0.7);

  auto& data = GameData::getInstance();
  container = std::make_shared<ZuContainer>();
  addChild(container);
  pic = Utils::CreateCenteredImage("human_" + std::to_string(data.getCurrentRagdollID()) + "_2");
  container->addChild(pic);

  // Without a definition, the shadow keeps the default factor of 1.
  if (const CharDef* def = data.getCurrentCharDef()) shadowScaleFactor = def->shadowScale;
  lowHop = makeHop(Constants::JUMP_HEIGHT, Constants::JUMP_TIME);
  highHop = makeHop(Constants::HIGH_JUMP_HEIGHT, Constants::JUMP_TIME * 1.3);
}

// A hop never played still waits, paused, on the library's root timeline.
MainMenuHero::~MainMenuHero() {
  lowHop->kill();
  highHop->kill();
}

// The hop's tweens target the picture, so popping the menu kills them with its subtree.
std::shared_ptr<Timeline> MainMenuHero::makeHop(double height, double time) {
  auto hop = Timeline::create(Vars().paused(true));
  hop->to(pic, time / 2, Vars().set("y", -height).ease(Cubic::easeOut));
  hop->to(pic, time / 2, Vars().set("y", 0).ease(Cubic::easeIn));
  return hop;
}

void MainMenuHero::updateLogic(double dt) {
  ZuGameObject::updateLogic(dt);
  const double f = shadowScaleFactor;
  // The picture's y is negative while it is up. At the top of a high hop y is -HIGH_JUMP_HEIGHT,
  // so with factor 1 the scale is 1 - 0.4 = 0.6.
  const double scale = f + (pic->y() / Constants::HIGH_JUMP_HEIGHT * 0.4) * f;
  shadow->setScaleX(scale);
  shadow->setScaleY(scale);

  // Resetting liveTime makes it the timer for the next hop; a random value ≥ 0.5 picks the low
  // hop.
  if (liveTime > 1.2) {
    liveTime = 0;
    const bool low = Utils::random() >= 0.5;
    (low ? lowHop : highHop)->restart();
  }
}

}  // namespace game
