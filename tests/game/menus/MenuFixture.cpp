#include "tests/game/menus/MenuFixture.h"

#include <random>

#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/play/PlayState.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/services/SharedObject.h"

namespace menutest {

namespace {
// Resetting statics both before and after every test keeps state from one test out of the next.
void resetGame() {
  game::AdsManager::reset();
  game::AchievementsManager::reset();
  game::GameData::reset();
  game::ZuSoundManager::reset();
  game::ZuResourceManager::reset();
  game::PlayState::resetShared();
  game::SelectCharacterState2::layerOffset = 0;
  game::ZuGUIObject::wasHandlerThisFrame = false;
  platform::desktop::NativeApplication::nativeApplication().resetState();
}
}  // namespace

void MenuFixture::SetUp() {
  GameFixture::SetUp();
  std::random_device random;
  // A random_device number in the folder name gives each test a new, empty folder.
  dataFolder = std::filesystem::temp_directory_path() / ("drifton-menus-" + std::to_string(random()));
  std::filesystem::create_directories(dataFolder);
  // The services are only built once the folder exists.
  services = std::make_unique<platform::services::testing::RecordingServices>(dataFolder);
  resetGame();
  game::Utils::setSeed(11);
  // Each picture button gets a pressed variant of the same size, so up and down pictures share one
  // hit zone.
  for (const char* name : {"button_characters", "button_leaderboards", "button_google", "button_achievemets",
                           "button_credits", "button_settings", "button_back"}) {
    addTexture(name, 120, 120);
    addTexture(std::string(name) + "_down", 120, 120);
  }
  for (const char* name : {"button_question", "button_sound_on", "button_sound_off", "button_music_on",
                           "button_music_off"})
    addTexture(name, 100, 100);
  addTexture("options_back", 140, 420);
  addTexture("title", 500, 160);
  addTexture("char_button_back", 170, 170);
  addTexture("char_button_back_down", 170, 170);
  addTexture("coins_panel", 220, 80);
  addTexture("coin", 40, 40);
  // One figure picture per character.
  for (int i = 0; i < game::Constants::CHARACTERS_COUNT; ++i) addTexture("human_" + std::to_string(i) + "_2", 90, 130);
}

void MenuFixture::TearDown() {
  // The stack is emptied before the singletons are reset, and the services are dropped before
  // their folder is removed.
  manager().changeState(nullptr);
  resetGame();
  GameFixture::TearDown();
  services.reset();
  // The error_code overload reports a failed removal in `ignored` instead of throwing during
  // teardown.
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
}

void MenuFixture::frame() {
  tweenFrame(kStep);
  engineFrame(kStep);
}

void MenuFixture::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

double MenuFixture::stageY(double designY) { return designY + game::Constants::H_DIFF; }

void MenuFixture::down(double x, double designY) { manager().onMouseDown(x, stageY(designY)); }
void MenuFixture::move(double x, double designY) { manager().onMouseMove(x, stageY(designY)); }
void MenuFixture::up(double x, double designY) { manager().onMouseUp(x, stageY(designY)); }

platform::VariantMap MenuFixture::storedProfile() const {
  // A new SharedObject is opened on the folder, so this reads the file and not the GameData in
  // memory.
  return platform::services::SharedObject::open(dataFolder, game::GameData::SHARED_OBJECT_NAME)->data();
}

int MenuFixture::countSound(const std::string& key) const {
  int count = 0;
  for (const auto& [played, volume] : sounds) count += played == key;
  return count;
}

std::shared_ptr<game::ZuGameState> MenuFixture::fadingTo() {
  auto fade = std::dynamic_pointer_cast<game::ShadeInState>(top());
  // This is null whenever the top screen is not a ShadeInState.
  return fade ? fade->nextState : nullptr;
}

}  // namespace menutest
