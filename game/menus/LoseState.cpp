/*
 * Builds and runs the end-of-run screen. The constructor adds the run's coins to the profile,
 * notes whether the score beats the stored best and hands the score to the profile, all before
 * init lays anything out. init fades in the best line and the gold count, grows in five menu
 * buttons one after another, slides in the side buttons and takes over the play screen's score
 * label. Each frame pulses the caption, blinks the new-best copy, rocks the free-coins button and,
 * once, may push an offer. A finished rewarded video counts REWARD_COINS into the gold display
 * while coins fly in from a circle.
 */
#include "game/menus/LoseState.h"

#include <cmath>
#include <numbers>

#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/animation/Back.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/Images.h"
#include "game/framework/PricePic.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Sounds.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/FreeCoinsButton.h"
#include "game/menus/MainState.h"
#include "game/menus/RateTheGameState.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/play/TextAnimator.h"
#include "game/menus/WantToShare.h"
#include "game/play/PlayState.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "platform/Number.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

LoseState::LoseState(double score, double coins, std::shared_ptr<ZuLabel2> label)
    : score(score), scoreLabel(std::move(label)), coinsColleced(coins) {
  auto& profile = GameData::getInstance();
  profile.addGold(platform::toInt32(coins));
  // Read before onEndGame is handed this run's score, so the comparison is with the best stored so
  // far.
  newHighScore = profile.getBestScore() < score;
  profile.onEndGame(platform::toInt32(score));
}

void LoseState::init() {
  ZuGameState::init();
  auto& profile = GameData::getInstance();
  auto& texts = ZuStringManager::getInstance();

  // The veil starts clear and darkens only to 0.2, so the finished run stays visible behind.
  auto veil = addStageVeil(0x000000, 0);
  Motion::to(veil, 0.3, Vars().set("alpha", 0.2));

  // Taken over from the play screen, where it stays put.
  if (scoreLabel) addChild(scoreLabel);

  const std::string bestText = texts.getString(Strings::BEST_SCORE) + ": " + std::to_string(profile.getBestScore());
  bestLabel = std::make_shared<ZuLabel2>(bestText, Fonts::LOSE_TEXT, "center", 700, 2);
  addChild(bestLabel);
  bestLabel->setX(350);
  bestLabel->setY(175);
  fadeIn(bestLabel, 0.5, 0.3);

  const double bestWidth = bestLabel->getTextWidth();
  // Only ever shrinks: a 450-wide text gets 300/450 ≈ 0.67, while a 250-wide one stays at 1.
  const double bestScale = bestWidth > BEST_LINE_WIDTH ? BEST_LINE_WIDTH / bestWidth : 1;
  bestLabel->setScaleX(bestScale);
  bestLabel->setScaleY(bestScale);

  if (newHighScore) {
    // A highlighted copy at the same spot and scale, invisible until updateLogic starts blinking
    // it.
    newBestLabel = std::make_shared<ZuLabel>(bestText, Fonts::LOSE_TEXT_HIGHLIGHT, "center", 630, 2);
    addChild(newBestLabel);
    newBestLabel->setX(350);
    newBestLabel->setY(175);
    newBestLabel->setScaleX(bestScale);
    newBestLabel->setScaleY(bestScale);
    newBestLabel->setAlpha(0);
  }

  pricePic = std::make_shared<PricePic>(profile.getGold(), "center");
  addChild(pricePic);
  pricePic->setX(350);
  pricePic->setY(240);
  fadeIn(pricePic, 0.6, 0.3);

  if (coinsColleced > 0) {
    newCoins = std::make_shared<ZuLabel2>("(+" + std::to_string(platform::toInt32(coinsColleced)) + ")",
                                          Fonts::COINS_TEXT, "left", 700, 2);
    addChild(newCoins);
    // Placed 365 right of pricePic's getRight(), the same offset onSuccesFreeCoins reapplies.
    newCoins->setX(pricePic->getRight() + 350 + 15);
    newCoins->setY(pricePic->y());
    fadeIn(newCoins, 0.6, 0.3);
  }

  struct MenuButton {
    const std::string& picture;
    void (LoseState::*handler)();
    double x, y, delay;
  };
  // Two rows: rate, share and leaderboards at y 350 come first (delays 0.3 to 0.5), then home and
  // characters at y 500 (0.6 and 0.7).
  const MenuButton buttons[] = {
      {Images::BUTTON_HOME, &LoseState::onHomeTouch, 250, 500, 0.6},
      {Images::BUTTON_CHARACTERS, &LoseState::onCharactersTouch, 450, 500, 0.7},
      {Images::BUTTON_RATE, &LoseState::onRateTouch, 200, 350, 0.3},
      {Images::BUTTON_SHARE, &LoseState::onShareTouch, 350, 350, 0.4},
      {Images::BUTTON_LEADERBOARDS_2, &LoseState::onLeaderboardsTouch, 500, 350, 0.5},
  };
  for (const auto& spec : buttons) {
    auto button = std::make_shared<ZuButton2>(spec.picture, bind(spec.handler));
    addGuiObject(button);
    addChild(button);
    button->setX(spec.x);
    button->setY(spec.y);
    showButton(button, spec.delay);
    // The characters button is recognised by comparing member-function pointers with its handler.
    if (spec.handler == &LoseState::onCharactersTouch) {
      charactersButton = button;
      // A badge inside the button grows in with it.
      if (profile.canUnlockCharacter()) {
        // Added as a child of the button, so the button's grow-in scales the badge too; 47, 47 is
        // in the button's own coordinates.
        auto badge = Utils::CreateCenteredImage(Images::EXCLAMATION_MARK);
        badge->setX(47);
        badge->setY(47);
        badge->setScaleX(0.8);
        badge->setScaleY(0.8);
        button->addChild(badge);
      }
    }
  }

  tapToPlay = std::make_shared<ZuContainer>();
  tapToPlay->addChild(Utils::CreateTapCaption(Strings::TAP_TO_RESTART));
  addChild(tapToPlay);
  tapToPlay->setX(350);
  tapToPlay->setY(675);
  fadeIn(tapToPlay, 0.5, 0.3);

  // The score comes down from the top of the stage into the design, where no resize moves it.
  if (scoreLabel) Motion::to(scoreLabel, 0.6, Vars().set("y", PlayState::SCORE_TOP - 10).delay(0.8));

  auto like = std::make_shared<ZuButton2>(Images::BUTTON_LIKE, [] { Utils::Like(); });
  addGuiObject(like);
  addChild(like);
  like->setX(-100);
  like->setY(175);
  // Slides in from x -100 to 100 after one second, overshooting slightly with Back.easeOut.
  Motion::to(like, 0.45, Vars().set("x", 100).delay(1).ease(engine::motion::Back::easeOut));

  auto& ads = AdsManager::getInstance();
  // onEndLevel is called on every build of this screen, before canGiveFreeCoins is asked.
  ads.onEndLevel();
  if (ads.canGiveFreeCoins()) {
    freeCoins = std::make_shared<FreeCoinsButton>(Images::FREE_COINS, bind(&LoseState::onFreeCoinsTouch));
    addGuiObject(freeCoins);
    addChild(freeCoins);
    freeCoins->setX(800);
    freeCoins->increaceHitZone(1.2);
    freeCoins->setY(175);
    // Enters from x 800 to x 600 on the same one-second delay as the like button.
    Motion::to(freeCoins, 0.45, Vars().set("x", 600).delay(1).ease(engine::motion::Back::easeOut));
  }
}

void LoseState::fadeIn(const std::shared_ptr<engine::display::DisplayObject>& object, double delay, double time) {
  // Alpha is set to 0 at once, so the object stays hidden for the whole delay instead of showing
  // until its tween starts.
  object->setAlpha(0);
  Motion::to(object, time, Vars().set("alpha", 1).delay(delay));
}

void LoseState::showButton(const std::shared_ptr<ZuButton2>& button, double delay) {
  // Starts clear at scale 0.2. The scale tween (0.35 s, with overshoot) and the alpha tween (0.25
  // s) share the delay, so the button is opaque before it finishes growing.
  button->setAlpha(0);
  button->setScaleX(0.2);
  button->setScaleY(0.2);
  Motion::to(button, 0.35, Vars().set("scaleX", 1).set("scaleY", 1).ease(engine::motion::Back::easeOut).delay(delay));
  Motion::to(button, 0.25, Vars().set("alpha", 1).delay(delay));
}

// --- Per frame ---

void LoseState::updateLogic(double dt) {
  ZuGameState::updateLogic(dt);
  const double t = liveTime;
  // Scales between 0.975 and 1.025, one cycle every 2π/7 ≈ 0.9 s.
  const double pulse = 1 + 0.025 * std::sin(7 * t);
  tapToPlay->setScaleX(pulse);
  tapToPlay->setScaleY(pulse);
  // The copy is either fully shown or hidden. With bestLabel at alpha 1, it shows while sin(6t) ≥
  // 0, which is half of each ≈1.05 s cycle. While bestLabel's alpha is below 0.5 (it is fully
  // faded in by 0.8 s), the copy never shows.
  if (newBestLabel && t > 0.7)
    newBestLabel->setAlpha((0.5 + 0.5 * std::sin(6 * t)) * bestLabel->alpha() >= 0.5 ? 1 : 0);
  // Rocks the button by up to 0.06 either way in rotation, at the blink's rate.
  if (freeCoins) freeCoins->setRotation(0.06 * std::sin(6 * t));
  // wasEndShow limits this to one offer per screen, fired on the first frame on which liveTime
  // passes OFFER_DELAY.
  if (t > OFFER_DELAY && !wasEndShow) {
    wasEndShow = true;
    showOffer();
  }
}

// At most one offer per end of run; sharing a new best comes first.
void LoseState::showOffer() {
  auto self = sharedAs<LoseState>();
  // The share offer needs a new best, a score above SHARE_MIN_SCORE and sharing available.
  // Otherwise the rate request is pushed, but only if the profile asks for it.
  if (newHighScore && score > SHARE_MIN_SCORE && Utils::ShareAvailable()) {
    ZuStateManager::getInstance()->pushState(std::make_shared<WantToShare>(self, platform::toInt32(score)));
  } else if (GameData::getInstance().needShowRate()) {
    ZuStateManager::getInstance()->pushState(std::make_shared<RateTheGameState>(self));
  }
}

// --- Taps and keys ---

void LoseState::onMouseDown(double x, double y) {
  ZuGameState::onMouseDown(x, y);
  // The base class dispatches the tap to the buttons first; if one took it, the tap does not also
  // restart.
  if (ZuGUIObject::wasHandlerThisFrame) return;
  FrameworkLinks::play(Sounds::HIGH_JUMP, 1);
  // PlayState(false) is the run without the tutorial, entered behind a ShadeInState fade.
  ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(std::make_shared<PlayState>(false)));
}

void LoseState::onAndroidBackTouch() { onHomeTouch(); }

void LoseState::onHomeTouch() {
  ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(std::make_shared<MainState>()));
}

// The selection's back button then starts a run.
void LoseState::onCharactersTouch() {
  ZuStateManager::getInstance()->pushState(
      std::make_shared<ShadeInState>(std::make_shared<SelectCharacterState2>(true)));
}

void LoseState::onLeaderboardsTouch() { AchievementsManager::getInstance().showLeaderboards(); }

void LoseState::onRateTouch() { Utils::Rate(); }

void LoseState::onShareTouch() { Utils::Share(platform::toInt32(score)); }

// --- The rewarded video ---

void LoseState::onFreeCoinsTouch() {
  // Passes onSuccesFreeCoins, bound to this screen, as the video's callback.
  AdsManager::getInstance().showMotivatedVideo(bind(&LoseState::onSuccesFreeCoins));
}

void LoseState::onSuccesFreeCoins() {
  // Disabled at once so it takes no further tap, then faded and hidden when the fade ends.
  if (freeCoins) {
    freeCoins->enabled = false;
    Motion::to(freeCoins, 0.3, Vars().set("alpha", 0).onComplete(bind(&LoseState::hideFreeCoins)));
  }
  const int gold = GameData::getInstance().getGold();
  // The gold display counts up from REWARD_COINS below the profile's current gold to that gold.
  addGameObject(std::make_shared<TextAnimator>(pricePic, gold - REWARD_COINS, gold, 1.3, 0.4));
  if (newCoins) newCoins->setX(pricePic->getRight() + 365);
  for (int i = 0; i < REWARD_COINS; ++i) {
    // Each coin starts on a circle of radius 250 around the gold display, at angle 2πa; a = 0.25
    // puts it at (x, y + 250).
    const double a = Utils::random();
    auto coin = Utils::CreateCenteredImage(Images::COIN);
    addChild(coin);
    coin->setX(pricePic->x() + 250 * std::cos(2 * std::numbers::pi * a));
    coin->setY(pricePic->y() + 250 * std::sin(2 * std::numbers::pi * a));
    coin->setAlpha(0);
    coin->setScaleX(0.85);
    coin->setScaleY(0.85);
    // A random start d between 0.4 and 1.4 s staggers the coins. Each coin fades in over 0.1 s,
    // flies to the display in 0.35 s and fades out from d + 0.35 over 0.2 s.
    const double d = Utils::RandomRange(0.4, 1.4);
    Motion::to(coin, 0.1, Vars().set("alpha", 1).delay(d));
    Motion::to(coin, 0.2, Vars().set("alpha", 0).delay(d + 0.35));
    Motion::to(coin, 0.35,
               Vars().set("x", pricePic->x()).set("y", pricePic->y()).delay(d).onComplete(
                   bind(&LoseState::onGemAnimEnded)));
  }
}

void LoseState::onGemAnimEnded() {
  // Runs once per coin, so up to REWARD_COINS sounds. They play only while this screen is on top,
  // so an offer laid over it keeps them silent.
  if (ZuStateManager::getInstance()->getTopState().get() == this) FrameworkLinks::play(Sounds::COIN, 0.3);
}

void LoseState::hideFreeCoins() {
  if (freeCoins) freeCoins->setVisible(false);
}

}  // namespace game
