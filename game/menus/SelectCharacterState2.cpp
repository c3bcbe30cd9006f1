/*
 * Builds and drives the scrolling character grid. `init` lays out the clouds, the panel, a clipped
 * scroll layer holding one button per character, the back button and the gold count, then clamps
 * the kept offset. Touches drag the layer directly; on release the speed from `calcYSpeed` is
 * handed to `updateLogic`, which moves and slows it, while `checkConstrains` clamps after every
 * move and update. `calcLocks` re-reads lock, selection and gold from `GameData` after each
 * change, and `cleanup` stores the layer's y in the static `layerOffset` for the next visit.
 */
#include "game/menus/SelectCharacterState2.h"

#include <cmath>

#include "engine/animation/Motion.h"
#include "engine/animation/Timeline.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/Images.h"
#include "game/framework/PricePic.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Sounds.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuContainer.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/CharButton.h"
#include "game/menus/MainState.h"
#include "game/play/Cloud.h"
#include "game/play/PlayState.h"
#include "platform/geom/Rectangle.h"

namespace game {

using engine::motion::Timeline;
using engine::motion::Vars;

SelectCharacterState2::SelectCharacterState2(bool backToGame)
    : backToGame(backToGame), layer(std::make_shared<ZuContainer>()) {}

void SelectCharacterState2::init() {
  ZuGameState::init();
  createBack(0);

  cloudLayer = std::make_shared<ZuContainer>();
  addChild(cloudLayer);
  createClouds();

  auto panel = Utils::CreateCenteredImageWithSize(Images::CHARACTERS_BACK, 700, 650);
  addChild(panel);
  panel->setX(350);
  panel->setY(500);
  panel->setAlpha(0.7);

  layerProxy = std::make_shared<ZuContainer>();
  addChild(layerProxy);
  layerProxy->addChild(layer);
  // Restores the position kept by `cleanup` of an earlier visit; it is clamped once the grid
  // height is known.
  layer->setY(layerOffset);

  auto back = std::make_shared<ZuButton2>(Images::BUTTON_BACK, bind(&SelectCharacterState2::onExitTouch));
  addGuiObject(back);
  addChild(back);
  back->setX(90);
  back->setY(90);
  back->increaceHitZone(1.3);

  auto coinsPanel = Utils::CreateCenteredImage(Images::COINS_PANEL);
  addChild(coinsPanel);
  coinsPanel->setX(700 - coinsPanel->width() / 2);
  coinsPanel->setY(90);

  pricePic = std::make_shared<PricePic>(GameData::getInstance().getGold(), "right");
  addChild(pricePic);
  pricePic->setX(680);
  pricePic->setY(coinsPanel->y() - 5);

  icons.reserve(Constants::CHARACTERS_COUNT);
  for (int i = 0; i < Constants::CHARACTERS_COUNT; ++i) {
    auto button = std::make_shared<CharButton>(i);
    addGuiObject(button);
    layer->addChild(button);
    // Column i % 3 gives x 162, 350 or 538; row i / 3 adds 185 each, so i = 4 sits at x 350, y 500
    // - 325 + 100 + 185 = 460.
    button->setX(350 + ((i % 3) - 1) * 188);
    button->setY(viewportY - viewportHeight / 2 + 100 + 185 * (i / 3));
    icons.push_back(button);
  }
  // Measured only after every button is in, since `checkConstrains` derives the lowest scroll
  // position from it.
  fieldH = layer->height();

  // Shows the layer only from y 175 to 825, the band between the two white bars drawn below.
  const platform::geom::Rectangle clip(0, viewportY - viewportHeight / 2, 700, viewportHeight);
  layerProxy->setClipRect(&clip);
  calcLocks();
  // Brings the kept scroll position into the bounds.
  updateLogic(0);

  for (double y : {172.0, 828.0}) {
    auto bar = Utils::CreateCenteredImageWithSize(Images::WHITE, 700, 8);
    addChild(bar);
    bar->setX(350);
    bar->setY(y);
  }
}

void SelectCharacterState2::cleanup() {
  ZuSwipableState::cleanup();
  // Only a finite position is kept, so a broken y is not carried into the next visit.
  if (std::isfinite(layer->y())) layerOffset = layer->y();
}

void SelectCharacterState2::updateLogic(double dt) {
  ZuSwipableState::updateLogic(dt);
  // The glide runs only after release; the speed moves toward zero by `accelY` per second and is
  // clamped at zero so it never reverses. From 600 it stops after 0.4 s, about 120 units further.
  if (!mouseDown && speedY != 0) {
    layer->setY(layer->y() + speedY * dt);
    if (speedY > 0) {
      speedY -= accelY * dt;
      if (speedY < 0) speedY = 0;
    } else {
      speedY += accelY * dt;
      if (speedY > 0) speedY = 0;
    }
  }
  checkConstrains();
}

void SelectCharacterState2::forceUpdate(double dt) { ZuSwipableState::forceUpdate(dt); }

void SelectCharacterState2::checkConstrains() {
  // A broken speed or position must not stick: back to rest at the top.
  if (!std::isfinite(speedY)) speedY = 0;
  if (!std::isfinite(layer->y())) layer->setY(0);
  if (layer->y() > 0) {
    layer->setY(0);
    speedY = 0;
  }
  // With fieldH 2100 the bottom is 650 - 2100 - 120 = -1570. A grid shorter than 530 makes it
  // positive; the second check then runs after the first and leaves the layer at that bottom.
  const double bottom = viewportHeight - fieldH - 20 - 100;
  if (layer->y() < bottom) {
    layer->setY(bottom);
    speedY = 0;
  }
}

void SelectCharacterState2::onMouseDown(double x, double y) {
  ZuSwipableState::onMouseDown(x, y);
  mouseDown = true;
  // The gap between the layer and the finger, so the grabbed point stays under the finger while
  // moving.
  touchPoint = layer->y() - y;
}

void SelectCharacterState2::onMouseMove(double x, double y) {
  ZuSwipableState::onMouseMove(x, y);
  layer->setY(touchPoint + y);
  checkConstrains();
}

void SelectCharacterState2::onMouseUp(double x, double y) {
  ZuSwipableState::onMouseUp(x, y);
  mouseDown = false;
  speedY = calcYSpeed();
}

// Half of 820 around 500: y from 90 to 910 counts as visible.
bool SelectCharacterState2::isVisibleY(double y) const { return std::abs(y - viewportY) <= viewportHeightMax / 2; }

bool SelectCharacterState2::isValidY(double y) const {
  // After removing `Constants::H_DIFF`, y from 175 to 825 counts, the same band the clip shows.
  return std::abs(y - Constants::H_DIFF - viewportY) <= viewportHeight / 2;
}

void SelectCharacterState2::calcLocks() {
  const auto& data = GameData::getInstance();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    icons[i]->setLocked(!data.isCharacterUnlocked(int(i)));
    icons[i]->setSelected(int(i) == data.getCurrentRagdollID());
  }
  pricePic->setNum(data.getGold());
}

void SelectCharacterState2::selectRagdoll(double id) {
  auto& data = GameData::getInstance();
  // The id arrives as a double and is truncated to the character index.
  data.setCurrenctRagdollID(int(id));
  calcLocks();
  data.save();
}

void SelectCharacterState2::tryBuyRagdoll(double id) {
  auto& data = GameData::getInstance();
  const CharDef* def = data.getCharacterDef(int(id));
  // An unknown id or too little gold leaves gold, locks and selection untouched, with no sound.
  if (!def || def->price > data.getGold()) return;
  FrameworkLinks::play(Sounds::BUY, 1);
  data.addGold(-int(def->price));
  data.unlockCharacter(int(id));
  selectRagdoll(id);
  calcLocks();
  data.save();
  const auto& button = icons[std::size_t(id)];
  // Two 0.2 s steps scale the bought button up by a fifth and back.
  auto pop = Timeline::create();
  pop->to(button, 0.2, Vars().set("scaleX", 1.2).set("scaleY", 1.2));
  pop->to(button, 0.2, Vars().set("scaleX", 1).set("scaleY", 1));
}

void SelectCharacterState2::onExitTouch() {
  std::shared_ptr<ZuGameState> next;
  if (backToGame) {
    next = std::make_shared<PlayState>(false);
  } else {
    next = std::make_shared<MainState>();
  }
  // The next screen is wrapped in a `ShadeInState` before the push.
  ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(next));
}

void SelectCharacterState2::onAndroidBackTouch() { onExitTouch(); }

void SelectCharacterState2::createClouds() {
  // Each scattered position gets a cloud on `cloudLayer`, which lies under the panel and the grid
  // as it was added first.
  Cloud::scatter(-1, 2, [this](double x, double y) { createCloud(x, y); });
}

std::shared_ptr<Cloud> SelectCharacterState2::createCloud(double x, double y) {
  auto cloud = std::make_shared<Cloud>(nullptr, x, y, "setting_0_");
  addGameObjectAt(cloud, cloudLayer.get());
  return cloud;
}

}  // namespace game
