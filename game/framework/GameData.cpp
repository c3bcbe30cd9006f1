/*
 * Keeps the player's profile in memory and moves it to and from a local shared-object store.
 * load() reopens the store and reads each key through range checks: counts go through storedCount
 * and character ids through isCharacterId. It sets loaded only when it finishes or finds an empty
 * store, and save() refuses to write until then. unlockCharacter, onEndGame and doNotShowRate
 * change the profile and save at once, while addGold and resetProgress leave saving to the caller.
 * The instance is a lazily created singleton that reset() replaces.
 */
#include "game/framework/GameData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/framework/Utils.h"
#include "game/framework/ZuSoundManager.h"
#include "game/services/AchievementsManager.h"
#include "platform/Log.h"
#include "platform/services/Services.h"
#include "platform/services/SharedObject.h"

namespace game {

namespace {

// Empty until the first getInstance() and replaced whole by reset(), so a reference taken before
// reset() must not be used after it.
std::unique_ptr<GameData>& instance() {
  static std::unique_ptr<GameData> value;
  return value;
}

// A stored count: missing, negative or not a number gives 0, more than an int holds the largest int.
int storedCount(const platform::VariantMap& data, const std::string& key) {
  // Worked through: 3.7 gives 3, while -2 and NaN give 0, because NaN fails value > 0. +infinity
  // and 1e12 give INT_MAX.
  double value = data.get(key).toNumber();
  if (!std::isfinite(value) && value > 0) return std::numeric_limits<int>::max();
  if (!(value > 0)) return 0;
  return int(std::min(std::trunc(value), double(std::numeric_limits<int>::max())));
}

// A count moved by `delta`, added in 64 bits and kept within what the store reads back: 0..INT_MAX.
int addedCount(int value, std::int64_t delta) {
  // Examples: gold 10 with delta -30 gives 0, not -20. INT_MAX with delta 5 stays INT_MAX, where
  // plain int addition would overflow.
  return int(std::clamp<std::int64_t>(std::int64_t(value) + delta, 0, std::numeric_limits<int>::max()));
}

// Rejects 2.5, -1, NaN and anything from CHARACTERS_COUNT up, so the int cast that follows a true
// result lands on a whole id.
bool isCharacterId(double value) {
  return std::isfinite(value) && value == std::trunc(value) && value >= 0 && value < GameData::CHARACTERS_COUNT;
}

}  // namespace

GameData& GameData::getInstance() {
  if (!instance()) instance() = std::make_unique<GameData>();
  return *instance();
}

// Marks the new instance loaded, so tests can save it without loading first.
void GameData::reset() {
  instance() = std::make_unique<GameData>();
  instance()->loaded = true;
}

// A character's id is its index in this table. The third value is the price that
// canUnlockCharacter compares with gold, and the list holds the keys the hero's sounds come from.
// An empty entry there means silence when the random pick lands on it.
GameData::GameData()
    : characters{
          {"bird", 1.4, 0, {"bird_1", "bird_2"}},    {"sheep", 1.2, 20, {"sheep"}},
          {"ballerina", 1.0, 40, {"toy"}},           {"cat", 1.0, 60, {"cat_1", "cat_2"}},
          {"flower", 0.85, 80, {"fun", ""}},         {"deer", 1.05, 100, {"bear"}},
          {"penguin", 1.0, 100, {"bird_3"}},         {"dino", 1.05, 100, {"bear"}},
          {"duck", 1.2, 100, {"duck"}},              {"pig", 1.15, 100, {"grunt"}},
          {"zombie", 0.9, 200, {"zombie", ""}},      {"panda", 1.45, 150, {"bear"}},
          {"car", 1.2, 200, {"beep"}},               {"snowman", 1.2, 100, {"yahoo"}},
          {"snail", 1.1, 200, {"snail"}},            {"stiltwalker", 1.0, 100, {"drums"}},
          {"kangaroo", 0.7, 200, {"bear"}},          {"devil", 1.0, 500, {"laugh", ""}},
          {"wrestler", 0.75, 200, {"man", ""}},      {"bull", 1.15, 200, {"moo"}},
          {"reaper", 1.1, 500, {"death"}},           {"spider", 0.95, 200, {"spider"}},
          {"alien", 0.8, 500, {"robot"}},            {"angel", 0.85, 500, {"angel"}},
          {"crab", 1.2, 300, {"snail"}},             {"toilet", 1.0, 900, {"toilet", ""}},
          {"bear", 1.4, 400, {"bear"}},              {"cake", 1.6, 100, {"happy_birthday", ""}},
          {"eiffel", 1.6, 200, {"toy"}},             {"chair", 1.4, 400, {"fun", ""}},
          {"tank", 1.6, 200, {"boom"}},              {"freedom", 1.3, 200, {"yahoo"}},
          {"monkey", 1.3, 400, {"monkey"}},          {"karate", 1.0, 400, {"karate"}},
          {"coffe", 1.5, 200, {"coffe"}},            {"kid", 1.35, 600, {"kid"}},
      } {}

platform::services::SharedObject& GameData::profileStore() {
  const std::filesystem::path& folder = platform::services::Services::instance().dataFolder();
  // Reopened when the data folder has changed, so a save after the change writes to the store in
  // the new folder.
  if (!store || storeFolder != folder) {
    store = platform::services::SharedObject::getLocal(SHARED_OBJECT_NAME, "/");
    storeFolder = folder;
  }
  return *store;
}

void GameData::load() {
  // Cleared first, so an exception below leaves saving disabled for the session.
  loaded = false;
  try {
    // The file as it is now, not an earlier reading of it.
    store.reset();
    const platform::VariantMap& data = profileStore().data();
    // Empty, without printing the whole store to measure it.
    if (data.empty()) {
      loaded = true;
      return;
    }
    bestScore = storedCount(data, "bestScore");
    gold = storedCount(data, "gold");

    // Only distinct ids of the table, and always the free character.
    availableCharacters = {0};
    const platform::Variant& stored = data.get("availableCharacters");
    if (stored.isArray() && stored.arrayPtr()) {
      for (const platform::Variant& item : *stored.arrayPtr()) {
        double id = item.toNumber();
        if (!isCharacterId(id)) continue;
        if (std::find(availableCharacters.begin(), availableCharacters.end(), int(id)) == availableCharacters.end())
          availableCharacters.push_back(int(id));
      }
    }
    double current = data.get("currentCharacterID").toNumber();
    // A stored id that is valid but not among the unlocked ones also falls back to the free
    // character 0.
    currentCharacterID = isCharacterId(current) && isCharacterUnlocked(int(current)) ? int(current) : 0;

    scoreAllTime = storedCount(data, "scoreAllTime");
    gamesPlayed = storedCount(data, "gamesPlayed");
    ZuSoundManager::getInstance().setSoundEnabled(data.get("soundEnabled").toBoolean());
    ZuSoundManager::getInstance().setMusicEnabled(data.get("musicEnabled").toBoolean());
    needShowRateMe = data.get("needShowRateMe").toBoolean();
    loaded = true;
  } catch (const std::exception& e) {
    platform::trace(std::string("[Drifton] profile not loaded: ") + e.what() + "; it is not saved this session");
  }
}

void GameData::save() {
  // What is in memory is then the defaults, or half a profile: the file holds more.
  if (!loaded) {
    platform::trace("[Drifton] profile not saved: it was not loaded");
    return;
  }
  try {
    platform::services::SharedObject& opened = profileStore();
    platform::VariantMap& data = opened.data();
    platform::VariantArray unlocked;
    for (int id : availableCharacters) unlocked.push_back(platform::Variant(id));
    // Taken out and put back, so the file lists the keys in this order whatever it held before.
    auto write = [&data](const char* key, platform::Variant value) {
      data.remove(key);
      data.set(key, std::move(value));
    };
    write("bestScore", bestScore);
    write("gold", gold);
    write("currentCharacterID", currentCharacterID);
    write("availableCharacters", std::move(unlocked));
    write("scoreAllTime", scoreAllTime);
    write("gamesPlayed", gamesPlayed);
    write("soundEnabled", ZuSoundManager::getInstance().isSoundEnabled());
    write("musicEnabled", ZuSoundManager::getInstance().isMusicEnabled());
    write("needShowRateMe", needShowRateMe);
    opened.flush(0);
  } catch (const std::exception& e) {
    platform::trace(std::string("[Drifton] profile not saved: ") + e.what());
  }
}

const CharDef* GameData::getCharacterDef(int id) const {
  if (id < 0 || id >= int(characters.size())) return nullptr;
  return &characters[std::size_t(id)];
}

bool GameData::isCharacterUnlocked(int num) const {
  return std::find(availableCharacters.begin(), availableCharacters.end(), num) != availableCharacters.end();
}

// True as soon as any locked character costs no more than the current gold.
bool GameData::canUnlockCharacter() const {
  for (int id = 0; id < int(characters.size()); ++id)
    if (!isCharacterUnlocked(id) && characters[std::size_t(id)].price <= gold) return true;
  return false;
}

void GameData::unlockCharacter(int num) {
  availableCharacters.push_back(num);
  Utils::LogAnalytics("unlock char", platform::VariantMap{{"id", num}});
  // Reports the number of unlocked characters minus the free one, so the first purchase reports 1.
  AchievementsManager::getInstance().reportAchievementAction(AchievementsManager::ACTION_CHARACTER,
                                                             int(availableCharacters.size()) - 1);
  save();
}

void GameData::addGold(int value) { gold = addedCount(gold, value); }

void GameData::onEndGame(int score) {
  bestScore = std::max(score, bestScore);
  scoreAllTime = addedCount(scoreAllTime, score);
  gamesPlayed = addedCount(gamesPlayed, 1);
  auto& achievements = AchievementsManager::getInstance();
  achievements.reportAchievementAction(AchievementsManager::ACTION_SCORE, score);
  achievements.reportAchievementAction(AchievementsManager::ACTION_SCORE_ALL_TIME, scoreAllTime);
  achievements.reportAchievementAction(AchievementsManager::ACTION_GAMES_PLAYED, gamesPlayed);
  achievements.reportScore(bestScore);
  Utils::LogAnalytics("gameplay session", platform::VariantMap{{"score", score}});
  save();
}

bool GameData::needShowRate() const {
  // Matches only these exact counts: a profile at 31 runs is not asked until it reaches 50, and
  // never again after 70.
  return needShowRateMe && (gamesPlayed == 30 || gamesPlayed == 50 || gamesPlayed == 70);
}

void GameData::doNotShowRate() {
  needShowRateMe = false;
  save();
}

void GameData::playCurrentHeroSound() const {
  const CharDef* def = getCurrentCharDef();
  if (!def || def->sounds.empty()) return;
  // Draws an index from 0 to the last entry. The min keeps it inside the list if the draw returns
  // anything larger.
  auto index = std::size_t(Utils::RandomRangeInt(0, double(def->sounds.size()) - 1));
  const std::string& key = def->sounds[std::min(index, def->sounds.size() - 1)];
  if (!key.empty()) ZuSoundManager::getInstance().play(key, 1);
}

void GameData::playCurrentHeroSoundForced() const {
  const CharDef* def = getCurrentCharDef();
  if (!def) return;
  // Plays the first non-empty key, so a list like {"laugh", ""} always makes a sound here, where
  // the random pick may not.
  for (const std::string& key : def->sounds) {
    if (key.empty()) continue;
    ZuSoundManager::getInstance().play(key, 1);
    return;
  }
}

void GameData::resetProgress() {
  bestScore = 0;
  gold = 0;
  currentCharacterID = 0;
  availableCharacters = {0};
}

}  // namespace game
