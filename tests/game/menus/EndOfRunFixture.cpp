/*
 * Fixture for end-of-run screen tests. SetUp makes a fresh temporary data folder, puts recording
 * services in place and registers desktop sharing, analytics and link opening in the Services
 * registry, resets the game singletons and registers the button pictures; TearDown undoes each of
 * these. finishRun pushes a LoseState over a base state, gives it a score label placed like the
 * play screen's, and runs one frame. The other helpers step frames, tap in design coordinates,
 * press back, finish a rewarded video, count played sounds, read files, and gather label texts
 * from any depth of a display tree.
 */
#include "tests/game/menus/EndOfRunFixture.h"

#include <fstream>
#include <iterator>
#include <random>

#include "engine/content/TextField.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuLabel.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/LoseState.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/services/desktop/DesktopAnalytics.h"
#include "platform/services/desktop/DesktopLinkOpener.h"
#include "platform/services/desktop/DesktopSharing.h"

namespace endofruntest {

namespace {
// Called from both SetUp and TearDown, so every test starts, and ends, with fresh singletons and
// the frame-handler flag false.
void resetGame() {
  game::AdsManager::reset();
  game::AchievementsManager::reset();
  game::GameData::reset();
  game::ZuStringManager::reset();
  game::ZuGUIObject::wasHandlerThisFrame = false;
}
}  // namespace

void EndOfRunFixture::SetUp() {
  GameFixture::SetUp();
  std::random_device random;
  // A random number in the folder name keeps repeated or parallel runs from sharing saved data.
  dataFolder = std::filesystem::temp_directory_path() / ("drifton-endofrun-" + std::to_string(random()));
  std::filesystem::create_directories(dataFolder);
  platform::services::Settings settings;
  settings.linkMode = "record";
  services = std::make_unique<platform::services::testing::RecordingServices>(dataFolder, settings);
  auto& registry = platform::services::Services::instance();
  auto sharing = std::make_shared<platform::services::desktop::DesktopSharing>(nullptr, dataFolder, settings);
  sharing->start();
  registry.setSharing(sharing);
  auto analytics = std::make_shared<platform::services::desktop::DesktopAnalytics>(dataFolder, settings);
  analytics->setApiKey(settings.analyticsKey);
  analytics->startSession();
  registry.setAnalytics(analytics);
  registry.setLinkOpener(std::make_shared<platform::services::desktop::DesktopLinkOpener>(dataFolder, settings, true));
  // A global copied from the settings, so it is cleared again in TearDown.
  game::Constants::IOS_RATE_URL = settings.rateUrl;
  resetGame();
  // Runs after resetGame, so the instance being initialised is the fresh one.
  game::AdsManager::getInstance().init();

  // Buttons take their hit zones from their pictures.
  for (const char* name : {"button_home", "button_characters", "button_rate", "button_share", "button_leaderboards_2",
                           "button_like"}) {
    addTexture(name, 100, 100);
    addTexture(std::string(name) + "_down", 100, 100);
  }
  addTexture("free_coins", 120, 120);
  addTexture("free_coins_down", 120, 120);
  addTexture("coin", 30, 30);
  addTexture("exclamation_mark", 40, 40);
}

void EndOfRunFixture::TearDown() {
  GameFixture::TearDown();
  resetGame();
  game::Constants::IOS_RATE_URL.clear();
  services.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
}

std::shared_ptr<game::LoseState> EndOfRunFixture::finishRun(int score, int coins) {
  // The LoseState needs a state beneath it, so one is pushed only when the stack is empty;
  // otherwise the current top state is used.
  if (manager().states.empty()) manager().pushState(std::make_shared<game::ZuGameState>());
  // The play screen keeps its score label 110 units below the stage's top edge.
  auto label = std::make_shared<game::ZuLabel2>(std::to_string(score), game::Fonts::POINTS, "center", 700, 2);
  label->setX(350);
  label->setY(110 - game::Constants::H_DIFF);
  manager().getTopState()->addChild(label);
  // The label sits on the state below, and the LoseState receives it together with the score and
  // coins.
  auto lose = std::make_shared<game::LoseState>(score, coins, label);
  manager().pushState(lose);
  // One frame, so the LoseState has updated once before a test looks at it.
  frame();
  return lose;
}

void EndOfRunFixture::frame() {
  tweenFrame(kStep);
  engineFrame(kStep);
}

void EndOfRunFixture::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void EndOfRunFixture::tap(double x, double designY) {
  // Converts a design y to a stage y; for example, a designY of 100 becomes 100 + H_DIFF.
  const double y = designY + game::Constants::H_DIFF;
  manager().onMouseDown(x, y);
  manager().onMouseUp(x, y);
}

void EndOfRunFixture::backKey() {
  platform::events::KeyboardEvent key(platform::events::KeyboardEvent::KEY_DOWN, 0, platform::events::Keyboard::BACK);
  manager().onNativeKeyDown(key);
}

void EndOfRunFixture::completeVideo() {
  // Completion is fired before HIDE, the order in which a watched video ends.
  services->ads->fireRewardedVideo(platform::services::Ads::INCENTIVE_COMPLETED);
  services->ads->fireRewardedVideo(platform::services::Ads::HIDE);
}

int EndOfRunFixture::countSound(const std::string& key) const {
  int n = 0;
  // Each recorded sound whose key matches adds 1, whatever its volume.
  for (const auto& [played, volume] : sounds) n += played == key;
  return n;
}

std::string EndOfRunFixture::readFile(const std::filesystem::path& file) const {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> EndOfRunFixture::textsBelow(const engine::display::DisplayObjectContainer& node) {
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < node.numChildren(); ++i) {
    auto child = node.getChildAt(i);
    // A label counts as a leaf and its children are not searched; any other container is searched
    // depth-first, in child order.
    if (auto* label = dynamic_cast<game::ZuLabel*>(child.get())) {
      texts.push_back(label->getTextField().text());
    } else if (auto* inner = dynamic_cast<engine::display::DisplayObjectContainer*>(child.get())) {
      for (auto& text : textsBelow(*inner)) texts.push_back(std::move(text));
    }
  }
  return texts;
}

// True when some label at any depth shows exactly this text.
bool EndOfRunFixture::shows(const engine::display::DisplayObjectContainer& node, const std::string& text) {
  for (const auto& shown : textsBelow(node))
    if (shown == text) return true;
  return false;
}

}  // namespace endofruntest
