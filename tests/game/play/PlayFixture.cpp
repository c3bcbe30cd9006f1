/*
 * Implements the play-screen fixture's helpers. SetUp gives each test its own temporary data
 * folder and recording services and resets the shared game state; TearDown resets it again and
 * deletes the folder. Runs are pushed onto the state manager with a fixed seed. Each frame moves
 * the tween clock, then the engine, by kStep. The bot picks left or right by comparing the next
 * tile with the hero.
 */
#include "tests/game/play/PlayFixture.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuStateManager.h"
#include "game/play/Hero.h"
#include "game/play/Tile.h"

namespace playtest {

void PlayFixture::SetUp() {
  GameFixture::SetUp();
  std::random_device random;
  // A random suffix keeps tests from sharing one profile folder.
  dataFolder = std::filesystem::temp_directory_path() / ("drifton-play-" + std::to_string(random()));
  std::filesystem::create_directories(dataFolder);
  services = std::make_unique<platform::services::testing::RecordingServices>(dataFolder);
  game::AdsManager::reset();
  game::AchievementsManager::reset();
  game::PlayState::resetShared();
  game::ZuGUIObject::wasHandlerThisFrame = false;
  game::GameData::reset();
  // Buttons take their hit zones from their pictures.
  addTexture("button_pause", 80, 80);
  addTexture("button_question", 80, 80);
  addTexture("button_home", 140, 140);
  addTexture("button_home_down", 140, 140);
}

void PlayFixture::TearDown() {
  game::PlayState::resetShared();
  game::GameData::reset();
  game::AdsManager::reset();
  game::AchievementsManager::reset();
  services.reset();
  // The error_code overload keeps a failed removal from throwing during teardown.
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  GameFixture::TearDown();
}

std::shared_ptr<game::PlayState> PlayFixture::startRun(bool tutorial, std::uint64_t seed) {
  // The seed is set before the run is built, so equal seeds start from the same random state.
  game::Utils::setSeed(seed);
  auto play = std::make_shared<game::PlayState>(tutorial);
  manager().pushState(play);
  // A player sees the screen (centred by its first frame) before tapping.
  frame();
  return play;
}

void PlayFixture::frame() {
  tweenFrame(kStep);
  engineFrame(kStep);
}

void PlayFixture::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void PlayFixture::tap(double x, double y) {
  manager().onMouseDown(x, y);
  manager().onMouseUp(x, y);
}

// Example: with a screen height of 960, design y 650 lands at 730.
double PlayFixture::stageY(double designY) const { return designY + (game::Constants::SCREEN_HEIGHT - 800) / 2; }

// A jump is needed unless the next tile is one z level below the hero and within one step in x and
// y. at() throws if the hero stands on the last tile.
bool PlayFixture::needsJump(const game::PlayState& play) {
  const auto& next = *play.tilesWay.at(static_cast<std::size_t>(play.curTileIndex) + 1);
  const auto& hero = *play.hero;
  return next.zIndex != hero.zIndex - 1 || std::abs(next.xIndex - hero.xIndex) > 1 ||
         std::abs(next.yIndex - hero.yIndex) > 1;
}

void PlayFixture::botTap(const game::PlayState& play) {
  if (needsJump(play)) {
    tapLeft();
  } else {
    tapRight();
  }
}

std::shared_ptr<game::PlayState> PlayFixture::runUntilSliding() {
  std::shared_ptr<game::PlayState> play;
  // Tries seeds 1 to 39. changeState(nullptr) clears the previous run first, and null is returned
  // if no seed reaches a slide.
  for (std::uint64_t seed = 1; seed < 40 && !(play && play->sliding); ++seed) {
    manager().changeState(nullptr);
    play = startRun(false, seed);
    // At most 150 bot taps, 8 frames apart, stopping on a slide or a loss.
    for (int i = 0; i < 150 && !play->sliding && !play->waitLose; ++i) {
      botTap(*play);
      frames(8);
    }
  }
  return play && play->sliding ? play : nullptr;
}

void PlayFixture::tapPauseButton() { tap(50, 110); }

void PlayFixture::tapHomeButton() {
  tap(350, stageY(650));
}

int PlayFixture::liveTweens() {
  int count = 0;
  // Counts the nodes in the root timeline's linked list.
  for (auto a = engine::motion::Animation::_rootTimeline->_first; a; a = a->_next) ++count;
  return count;
}

int PlayFixture::countSound(const std::string& key) const {
  return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.first == key; }));
}

}  // namespace playtest
