/*
 * Builds the title screen in init and routes its taps. Each button pushes another screen or calls
 * a game service, and a tap no button took starts a run. Widgets become tappable through
 * addGuiObject and visible through addChild. The settings drop-down's three buttons are only
 * registered here; the drop-down places them itself. The sign-in check swaps the game-service
 * buttons for a sign-in button, and the sound and music switches save the profile on each toggle.
 */
#include "game/menus/MainState.h"


#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/GameData.h"
#include "game/framework/Images.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuContainer.h"
#include "game/framework/ZuFlatButton.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuSoundButton.h"
#include "game/framework/ZuSoundManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/CreditsState.h"
#include "game/menus/MainMenuHero.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/menus/SettingsButton.h"
#include "game/play/Cloud.h"
#include "game/play/PlayState.h"
#include "game/services/AchievementsManager.h"

namespace game {

std::shared_ptr<ZuGameState> MainState::firstScreen(bool firstGame) {
  // PlayState(true) is the run with the tutorial, the same one the question button starts.
  if (firstGame) return std::make_shared<PlayState>(true);
  return std::make_shared<MainState>();
}

void MainState::init() {
  ZuGameState::init();
  createBack(0);

  cloudLayer = std::make_shared<ZuContainer>();
  // Added before the caption, title and figure, so the clouds are drawn behind them.
  addChild(cloudLayer);
  createClouds();

  tapToPlay = std::make_shared<ZuContainer>();
  tapToPlay->setX(350);
  tapToPlay->setY(580);
  tapToPlay->addChild(Utils::CreateTapCaption(Strings::TAP_TO_PLAY));
  addChild(tapToPlay);

  title = Utils::CreateCenteredImage(Images::TITLE);
  addChild(title);
  title->setX(350);
  title->setY(130);

  addGameObjectAtPos(std::make_shared<MainMenuHero>(), this, 350, 415);

  // Registers the widget for taps, adds it to the display and places it; a button needs both the
  // registration and the child to be tappable and visible.
  auto place = [this](const std::shared_ptr<ZuGUIObject>& widget, double x, double y) {
    addGuiObject(widget);
    addChild(widget);
    widget->setX(x);
    widget->setY(y);
  };
  place(std::make_shared<ZuButton2>(Images::BUTTON_CHARACTERS, bind(&MainState::onCharactersTouch)), 605, 710);
  buttonLeaderboards = std::make_shared<ZuButton2>(Images::BUTTON_LEADERBOARDS, bind(&MainState::onLeaderboardsTouch));
  place(buttonLeaderboards, 435, 710);
  buttonGoogle = std::make_shared<ZuButton2>(Images::BUTTON_GOOGLE, bind(&MainState::onGoogleTouch));
  place(buttonGoogle, 350, 710);
  // Hidden until checkSignIn finds the player signed out.
  buttonGoogle->setVisible(false);
  buttonAchievements = std::make_shared<ZuButton2>(Images::BUTTON_ACHIEVEMENTS, bind(&MainState::onAchievementsTouch));
  place(buttonAchievements, 265, 710);
  auto question = std::make_shared<ZuFlatButton>(Images::BUTTON_QUESTION, bind(&MainState::onTutorialTouch));
  place(question, 630, 40);
  question->increaceHitZone(1.2);

  // The drop-down's buttons: the drop-down places and adds them.
  auto credits = std::make_shared<ZuButton2>(Images::BUTTON_CREDITS, bind(&MainState::onCreditsTouch));
  addGuiObject(credits);
  auto soundSwitch = std::make_shared<ZuSoundButton>(Images::BUTTON_SOUND_ON, Images::BUTTON_SOUND_OFF,
                                                     bind(&MainState::onSoundTouch),
                                                     [] { return ZuSoundManager::getInstance().isSoundEnabled(); });
  addGuiObject(soundSwitch);
  auto musicSwitch = std::make_shared<ZuSoundButton>(Images::BUTTON_MUSIC_ON, Images::BUTTON_MUSIC_OFF,
                                                     bind(&MainState::onMusicTouch),
                                                     [] { return ZuSoundManager::getInstance().isMusicEnabled(); });
  addGuiObject(musicSwitch);
  // The drop-down gets its three buttons and this screen as their container; initButtons runs only
  // after the drop-down itself is placed.
  auto settings = std::make_shared<SettingsButton>(
      std::vector<std::shared_ptr<ZuGUIObject>>{credits, soundSwitch, musicSwitch}, sharedAs<ZuContainer>());
  place(settings, 95, 710);
  settings->initButtons();

  // The new objects join the lists before the first frame.
  ZuGameState::updateLogic(0);
}

void MainState::createClouds() {
  Cloud::scatter(-1, 2, [this](double x, double y) { createCloud(x, y); });
}

std::shared_ptr<Cloud> MainState::createCloud(double x, double y) {
  // Each cloud is a game object in cloudLayer, built with a null first argument and the setting_0_
  // picture prefix.
  auto cloud = std::make_shared<Cloud>(nullptr, x, y, "setting_0_");
  addGameObjectAt(cloud, cloudLayer.get());
  return cloud;
}

void MainState::updateLogic(double dt) {
  ZuGameState::updateLogic(dt);
  // Pulses the caption from liveTime with the same helper the offers use.
  Utils::Pulse(*tapToPlay, liveTime);
}

void MainState::onMouseDown(double x, double y) {
  ZuGameState::onMouseDown(x, y);
  // The base class gives the buttons the tap first; only an unclaimed tap plays the voice and
  // starts a run without the tutorial.
  if (ZuGUIObject::wasHandlerThisFrame) return;
  GameData::getInstance().playCurrentHeroSoundForced();
  ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(std::make_shared<PlayState>(false)));
}

void MainState::onCharactersTouch() {
  ZuStateManager::getInstance()->pushState(
      std::make_shared<ShadeInState>(std::make_shared<SelectCharacterState2>(false)));
}

void MainState::onLeaderboardsTouch() { AchievementsManager::getInstance().showLeaderboards(); }

void MainState::onAchievementsTouch() { AchievementsManager::getInstance().showAchievements(); }

// The credits lie over the menu: pushed without a fade, they pop themselves.
void MainState::onCreditsTouch() { ZuStateManager::getInstance()->pushState(std::make_shared<CreditsState>()); }

void MainState::onTutorialTouch() {
  ZuStateManager::getInstance()->pushState(std::make_shared<ShadeInState>(std::make_shared<PlayState>(true)));
}

// The desktop build has no game-service sign-in to ask for.
void MainState::onGoogleTouch() {}

void MainState::checkSignIn() {
  // When signed in, leaderboards and achievements show and the sign-in button hides; when signed
  // out, the reverse.
  const bool signedIn = AchievementsManager::getInstance().isInitiliazed();
  buttonLeaderboards->setVisible(signedIn);
  buttonAchievements->setVisible(signedIn);
  buttonGoogle->setVisible(!signedIn);
}

// The switches are kept in the profile: saved at once, so quitting right after keeps them.
void MainState::onSoundTouch() {
  ZuSoundManager::getInstance().toggleSound();
  GameData::getInstance().save();
}

void MainState::onMusicTouch() {
  ZuSoundManager::getInstance().toggleMusic();
  GameData::getInstance().save();
}

// Ends the process with exit code 0.
void MainState::onAndroidBackTouch() { Utils::exitApplication(0); }

}  // namespace game
