/*
 * Owns a lazily made singleton holding a fixed list of achievements, each testing the reported
 * actions against its own threshold. init checks the games service, registers sign-in listeners
 * guarded by the alive token and starts authentication, and only then marks the instance started.
 * Every action goes to each open achievement, and those it completes are sent at 100 percent. Each
 * service call sits in a try block and goes out only while the instance is started and the player
 * is signed in.
 */
#include "game/services/AchievementsManager.h"

#include "game/framework/Constants.h"
#include "game/framework/Utils.h"
#include "game/services/AchievementCharacters.h"
#include "game/services/AchievementGamesPlayed.h"
#include "game/services/AchievementScore.h"
#include "game/services/AchievementScoreAllTime.h"
#include "platform/Log.h"
#include "platform/events/NativeEvent.h"
#include "platform/services/Services.h"

namespace game {

namespace {
// Made on the first getInstance. reset replaces it, which runs the old instance's destructor.
std::unique_ptr<AchievementsManager>& instance() {
  static std::unique_ptr<AchievementsManager> value;
  return value;
}
platform::services::GamesService& service() { return platform::services::Services::instance().gamesService(); }
}  // namespace

AchievementsManager& AchievementsManager::getInstance() {
  if (!instance()) instance() = std::make_unique<AchievementsManager>();
  return *instance();
}

void AchievementsManager::reset() { instance() = std::make_unique<AchievementsManager>(); }

AchievementsManager::AchievementsManager() {
  // The order of the list is the order in which achievements are checked and reported.
  auto add = [this](auto achievement) { allAchievements.push_back(std::move(achievement)); };
  add(std::make_unique<AchievementScore>(Constants::ACHIEVEMENT_SCORE_50, 50));
  add(std::make_unique<AchievementScore>(Constants::ACHIEVEMENT_SCORE_100, 100));
  add(std::make_unique<AchievementScore>(Constants::ACHIEVEMENT_SCORE_200, 200));
  add(std::make_unique<AchievementScore>(Constants::ACHIEVEMENT_SCORE_300, 300));
  add(std::make_unique<AchievementScore>(Constants::ACHIEVEMENT_SCORE_400, 400));
  add(std::make_unique<AchievementScore>(Constants::ACHIEVEMENT_SCORE_500, 500));
  add(std::make_unique<AchievementScoreAllTime>(Constants::ACHIEVEMENT_TOTAL_SCORE_5000, 5000));
  add(std::make_unique<AchievementScoreAllTime>(Constants::ACHIEVEMENT_TOTAL_SCORE_10000, 10000));
  add(std::make_unique<AchievementScoreAllTime>(Constants::ACHIEVEMENT_TOTAL_SCORE_50000, 50000));
  add(std::make_unique<AchievementGamesPlayed>(Constants::ACHIEVEMENT_GAMES_PLAYED_100, 100));
  add(std::make_unique<AchievementCharacters>(Constants::ACTION_CHARACTER_5, 5));
  add(std::make_unique<AchievementCharacters>(Constants::ACTION_CHARACTER_10, 10));
  add(std::make_unique<AchievementCharacters>(Constants::ACTION_CHARACTER_15, 15));
  add(std::make_unique<AchievementCharacters>(Constants::ACTION_CHARACTER_20, 20));
}

// Listeners keep only a weak token to this flag, so once it reads false they skip calls into the
// destroyed instance.
AchievementsManager::~AchievementsManager() { *alive = false; }

void AchievementsManager::init() {
  try {
    auto& games = service();
    // Either failed check returns before any listener or sign-in, leaving initiliazed false, so
    // every later report and screen call is dropped.
    if (!games.isSupported()) {
      Utils::log("this device is not running iOS.");
      return;
    }
    if (!games.isAvailable()) {
      Utils::log("this ios version doesn't have gameCenter.");
      return;
    }
    if (games.canShowAchievementBanners()) games.setShowAchievementBanners(true);
    // The lambdas capture this by raw pointer; the token is checked first, and it has expired or
    // reads false once the instance is gone.
    std::weak_ptr<bool> token = alive;
    games.addEventListener(platform::services::GamesService::AUTH_SUCCEEDED,
                           platform::events::NativeListener([this, token](platform::events::NativeEvent&) {
                             if (auto a = token.lock(); a && *a) onAuthSucceeded();
                           }));
    games.addEventListener(platform::services::GamesService::AUTH_FAILED,
                           platform::events::NativeListener([this, token](platform::events::NativeEvent&) {
                             if (auto a = token.lock(); a && *a) onAuthFailed();
                           }));
    games.authenticateLocalPlayer();
    // Set only after the sign-in request returned. An exception from any earlier step leaves it
    // false.
    initiliazed = true;
  } catch (const std::exception& e) {
    Utils::log("exception during initilialization");
    platform::trace(std::string("[Drifton] games service: ") + e.what());
  }
}

bool AchievementsManager::isInitiliazed() const {
  // The service is asked each time, so a sign-in that finishes later enables reports without
  // another init.
  if (!initiliazed) return false;
  try {
    return service().isSignedIn();
  } catch (const std::exception&) {
    return false;
  }
}

void AchievementsManager::reportAchievementAction(int action, int data) {
  for (const auto& achievement : allAchievements) {
    // Once an achievement is complete it is skipped, so it is sent at most once per instance,
    // whether or not that report reached the service.
    if (achievement->isCompleted()) continue;
    achievement->reportAchievementAction(action, data);
    // For example, a score action with data 120 completes the 50 and 100 score achievements and
    // sends two reports, while 200 and above stay open.
    if (achievement->isCompleted()) reportAchievement(achievement->getName(), 100);
  }
}

void AchievementsManager::reportAchievement(const std::string& name, double percent) {
  try {
    if (isInitiliazed()) service().reportAchievement(name, percent);
  } catch (const std::exception&) {
  }
}

void AchievementsManager::reportScore(int score) {
  try {
    if (isInitiliazed()) service().reportScore(Constants::GAMECENTER_LEADERBOARDS_NAME, score, 0);
  } catch (const std::exception&) {
  }
}

void AchievementsManager::showLeaderboards() {
  try {
    if (isInitiliazed()) {
      service().showLeaderboard(Constants::GAMECENTER_LEADERBOARDS_NAME, platform::services::GamesService::ALL_TIME);
      Utils::log("show leaderboards");
    } else {
      // When not signed in, asking for leaderboards starts the service's sign-in instead.
      // showAchievements has no such fallback.
      service().signInOtherService();
    }
  } catch (const std::exception&) {
  }
}

void AchievementsManager::showAchievements() {
  try {
    if (isInitiliazed()) {
      service().showAchievements();
      Utils::log("show achievements");
    }
  } catch (const std::exception&) {
  }
}

// Both auth results only log, and the sign-in state is read from the service in isInitiliazed.
void AchievementsManager::onAuthSucceeded() { Utils::log("game center logged in."); }
void AchievementsManager::onAuthFailed() { Utils::log("game center login failed."); }

}  // namespace game
