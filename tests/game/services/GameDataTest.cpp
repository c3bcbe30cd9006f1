/*
 * Tests the player's profile. load reads a JSON store in the fixture's data folder, getters and
 * mutators change it in memory, and save and onEndGame write it back through AtomicFile. restart
 * stands for a new process: it resets the profile and sound singletons and loads again. The tests
 * cover first-start defaults, round trips with key order and file permissions, corrupt files and
 * out-of-range values, interrupted saves, failed loads that must not be saved over, a change of
 * data folder, counters capped at the largest int, and the rate prompt and unlock rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

#include "ServicesFixture.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuSoundManager.h"
#include "game/services/AchievementsManager.h"
#include "platform/Json.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Services.h"

using game::GameData;
using game::ZuSoundManager;

namespace {

class GameDataTest : public servicestest::ServicesFixture {
 protected:
  GameData& profile() { return GameData::getInstance(); }
  // A new process: fresh singletons reading the same data folder.
  void restart() {
    // The sound settings are read back through ZuSoundManager but stored in the profile, so both
    // singletons start fresh before the load.
    GameData::reset();
    ZuSoundManager::reset();
    profile().load();
  }
  // Parses the profile file as it is on disk.
  platform::Variant stored() { return platform::Json::parse(readFile(profileFile())); }
};

TEST_F(GameDataTest, FirstStartHasTheInitialProfile) {
  profile().load();
  EXPECT_EQ(profile().getBestScore(), 0);
  EXPECT_EQ(profile().getGold(), 0);
  EXPECT_EQ(profile().getCurrentRagdollID(), 0);
  EXPECT_EQ(profile().getAvailableCharacters(), std::vector<int>{0});
  // With no file at all, the rate prompt, sound and music start on.
  EXPECT_TRUE(profile().getNeedShowRateMe());
  EXPECT_TRUE(ZuSoundManager::getInstance().isSoundEnabled());
  EXPECT_TRUE(ZuSoundManager::getInstance().isMusicEnabled());
}

TEST_F(GameDataTest, EveryKeySurvivesARoundTripThroughTheFile) {
  // The file's keys are in an order different from the one save writes, which the key check below
  // relies on.
  writeProfileFile(R"({"needShowRateMe": true, "musicEnabled": true, "soundEnabled": true, "gold": 0})");  // another order
  profile().load();
  profile().addGold(300);
  profile().unlockCharacter(3);
  profile().unlockCharacter(17);
  profile().setCurrenctRagdollID(17);
  // A 9 after a 25: best 25, total 34, games 2.
  profile().onEndGame(25);
  profile().onEndGame(9);
  ZuSoundManager::getInstance().setSoundEnabled(false);
  profile().doNotShowRate();

  restart();
  EXPECT_EQ(profile().getBestScore(), 25);
  EXPECT_EQ(profile().getGold(), 300);
  EXPECT_EQ(profile().getCurrentRagdollID(), 17);
  EXPECT_EQ(profile().getAvailableCharacters(), (std::vector<int>{0, 3, 17}));
  EXPECT_EQ(profile().getScoreAllTime(), 34);
  EXPECT_EQ(profile().getGamesPlayed(), 2);
  EXPECT_FALSE(ZuSoundManager::getInstance().isSoundEnabled());
  EXPECT_TRUE(ZuSoundManager::getInstance().isMusicEnabled());
  EXPECT_FALSE(profile().getNeedShowRateMe());

  // The keys in their order, readable in the file.
  auto data = stored();
  ASSERT_TRUE(data.isMap());
  std::vector<std::string> keys;
  for (const auto& [key, value] : *data.mapPtr()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"bestScore", "gold", "currentCharacterID", "availableCharacters",
                                            "scoreAllTime", "gamesPlayed", "soundEnabled", "musicEnabled",
                                            "needShowRateMe"}));
  // The saved file may be read and written by its owner only.
  EXPECT_EQ(std::filesystem::status(profileFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(GameDataTest, AStoreWithOnlyTheBestScoreTurnsSoundAndMusicOff) {
  writeProfileFile(R"({"bestScore": 40})");
  profile().load();
  EXPECT_EQ(profile().getBestScore(), 40);
  EXPECT_EQ(profile().getAvailableCharacters(), std::vector<int>{0});
  // Keys missing from an existing file read as false, unlike the first-start defaults of true.
  EXPECT_FALSE(ZuSoundManager::getInstance().isSoundEnabled());
  EXPECT_FALSE(ZuSoundManager::getInstance().isMusicEnabled());
  EXPECT_FALSE(profile().getNeedShowRateMe());
}

TEST_F(GameDataTest, ACorruptFileIsKeptAsideAndDefaultsApply) {
  const std::string garbage = "{\"bestScore\": 40, \"gold\": 7";  // cut short
  writeProfileFile(garbage);
  profile().load();
  EXPECT_EQ(profile().getBestScore(), 0);
  EXPECT_TRUE(ZuSoundManager::getInstance().isMusicEnabled());
  int kept = 0;
  // The unparsable file is kept aside, byte for byte, under exactly one name containing .corrupt.
  for (const auto& entry : std::filesystem::directory_iterator(profileFile().parent_path()))
    if (entry.path().filename().string().find(".corrupt") != std::string::npos) {
      ++kept;
      EXPECT_EQ(readFile(entry.path()), garbage);
    }
  EXPECT_EQ(kept, 1);
}

TEST_F(GameDataTest, StoredValuesAreBroughtIntoRange) {
  struct Case {
    const char* json;
    int best, gold, current;
    std::vector<int> available;
  } cases[] = {
      {R"({"currentCharacterID": 99, "availableCharacters": [0, 99]})", 0, 0, 0, {0}},
      {R"({"currentCharacterID": 5, "availableCharacters": [3]})", 0, 0, 0, {0, 3}},
      {R"({"currentCharacterID": 3, "availableCharacters": [3, 3, -1, 36, "x", 2.5, null, 0, 35]})", 0, 0, 3, {0, 3, 35}},
      {R"({"currentCharacterID": "7", "availableCharacters": "everything"})", 0, 0, 0, {0}},
      {R"({"bestScore": -7, "gold": 1e12, "currentCharacterID": -1})", 0, std::numeric_limits<int>::max(), 0, {0}},
      {R"({"bestScore": "lots", "gold": 12.9, "currentCharacterID": 1.5})", 0, 12, 0, {0}},
  };
  // From the cases: 99 is dropped, so the current character falls back to 0. 0 is always added,
  // and a current of 5 that is not in the list becomes 0. Duplicates, -1, 36, non-numbers and 2.5
  // are dropped, while 35 stays. -7 becomes 0, 1e12 gold is capped at the largest int, 12.9
  // becomes 12, and a value of the wrong type takes the default.
  for (const Case& c : cases) {
    writeProfileFile(c.json);
    restart();
    EXPECT_EQ(profile().getBestScore(), c.best) << c.json;
    EXPECT_EQ(profile().getGold(), c.gold) << c.json;
    EXPECT_EQ(profile().getCurrentRagdollID(), c.current) << c.json;
    EXPECT_EQ(profile().getAvailableCharacters(), c.available) << c.json;
    // Whatever was stored, the current character resolves to a definition.
    ASSERT_NE(profile().getCurrentCharDef(), nullptr);
  }
}

TEST_F(GameDataTest, ASaveInterruptedBeforeItsRenameLosesNothing) {
  profile().addGold(50);
  profile().save();
  // The hook throws after the write and before the rename; the save swallows it, and the file
  // keeps the 50 of the previous save.
  platform::services::AtomicFile::setBeforeRenameHook([] { throw std::runtime_error("power cut"); });
  profile().addGold(20);
  profile().save();  // swallowed
  platform::services::AtomicFile::setBeforeRenameHook(nullptr);
  restart();
  EXPECT_EQ(profile().getGold(), 50);
}

// A load that failed leaves the player's file as it is, whatever is saved later in the session; the next
// start reads it.
TEST_F(GameDataTest, AProfileThatFailedToLoadIsNeverSavedOver) {
  const std::string saved = R"({"gold": 500})";
  struct Case {
    const char* name;
    int failures;
    std::function<int()> fail;
    // The gold expected in the session: 500 if the file was read, 0 if the load failed.
    int gold;  // in the session
  } cases[] = {
      {"an I/O error once", 1, [] { return EIO; }, 500},
      {"an I/O error always", 1000, [] { return EIO; }, 0},
      {"out of memory always", 1000, []() -> int { throw std::bad_alloc(); }, 0},
      // A failure the store does not expect leaves the load before it holds a store.
      {"another failure once", 1, []() -> int { throw std::runtime_error("no more threads"); }, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh folder holding only the saved file.
    std::filesystem::remove_all(profileFile().parent_path());
    writeProfileFile(saved);
    int opens = 0;
    platform::services::AtomicFile::setOpenForReadHook([&](const std::filesystem::path&) {
      // The first c.failures opens fail with c.fail's error or exception, and later opens succeed.
      // A single EIO still yields 500 in the session, while 1000 failures leave the defaults.
      return opens++ < c.failures ? c.fail() : 0;
    });
    restart();
    platform::services::AtomicFile::setOpenForReadHook(nullptr);
    EXPECT_EQ(profile().getGold(), c.gold) << c.name;
    // A change, a save and a run, whose booking saves on its own; after a failed load none of them
    // may change the file.
    profile().addGold(1);
    profile().save();
    profile().onEndGame(3);
    if (c.gold == 0) {
      EXPECT_EQ(readFile(profileFile()), saved) << c.name;
    }
    // No corrupt copy or temporary file may be left beside the profile.
    for (const auto& entry : std::filesystem::directory_iterator(profileFile().parent_path()))
      EXPECT_EQ(entry.path(), profileFile()) << c.name;
    restart();
    // After a failed load, the next start reads the untouched 500; after a good one, it reads the
    // 501 that was saved.
    EXPECT_EQ(profile().getGold(), c.gold == 0 ? 500 : 501) << c.name;
  }
}

// The save writes the store the load read, other keys included, and does not read the file again.
TEST_F(GameDataTest, ASaveWritesTheLoadedStoreWithoutReadingTheFileAgain) {
  writeProfileFile(R"({"gold": 5, "kept": "yes"})");
  profile().load();
  // Written after the load: the save below must not pick up this gold or the other key.
  writeProfileFile(R"({"gold": 999, "other": 1})");  // changed behind the running game's back
  profile().addGold(1);
  profile().save();
  auto data = stored().mapPtr();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->get("gold").toNumber(), 6);
  EXPECT_EQ(data->get("kept").toString(), "yes");
  EXPECT_FALSE(data->has("other"));

  // Another data folder has its own store: the one held is not written there.
  const std::filesystem::path other = dataFolder / "elsewhere";
  // In the new folder, the save writes a new store holding only the profile's own keys, 6 + 1 = 7
  // gold, and leaves the first file at 6.
  platform::services::Services::instance().setDataFolder(other);
  profile().addGold(1);
  profile().save();
  const auto moved = platform::Json::parse(readFile(other / "stores" / (GameData::SHARED_OBJECT_NAME + ".json")));
  ASSERT_TRUE(moved.isMap());
  EXPECT_EQ(moved.mapPtr()->get("gold").toNumber(), 7);
  EXPECT_FALSE(moved.mapPtr()->has("kept"));
  EXPECT_EQ(stored().mapPtr()->get("gold").toNumber(), 6);
}

TEST_F(GameDataTest, OnEndGameBooksTheRunAndReportsTheBestScore) {
  writeProfileFile(R"({"bestScore": 40, "scoreAllTime": 100, "gamesPlayed": 5, "musicEnabled": true})");
  profile().load();
  services->gamesService->signedIn = true;
  game::AchievementsManager::getInstance().init();

  // 12 is below the best of 40: best unchanged, total 100 + 12, games 5 + 1.
  profile().onEndGame(12);
  EXPECT_EQ(profile().getBestScore(), 40);
  EXPECT_EQ(profile().getScoreAllTime(), 112);
  EXPECT_EQ(profile().getGamesPlayed(), 6);
  // The board gets the best score, not the score of the run; analytics gets the run's own score.
  EXPECT_EQ(reports(), std::vector<std::string>{"reportScore best_players 40 0"});
  ASSERT_EQ(services->analytics->events.size(), 1u);
  EXPECT_EQ(services->analytics->events[0].first, "gameplay session");
  EXPECT_EQ(services->analytics->events[0].second.get("score").toNumber(), 12);
  EXPECT_EQ(stored().mapPtr()->get("scoreAllTime").toNumber(), 112);  // saved on its own
}

TEST_F(GameDataTest, CountsStopAtTheLargestIntInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // The total is far beyond an int, the games count is already at the largest int, and the gold is
  // 7 below it.
  writeProfileFile(R"({"scoreAllTime": 1e30, "gamesPlayed": 2147483647, "gold": 2147483640})");
  profile().load();
  services->gamesService->signedIn = true;
  game::AchievementsManager::getInstance().init();

  // Adding the video reward to this gold stops at the largest int.
  profile().addGold(game::Constants::VIDEO_REWARD);
  profile().onEndGame(12);
  auto saved = stored();
  for (const char* key : {"gold", "scoreAllTime", "gamesPlayed"})
    EXPECT_EQ(saved.mapPtr()->get(key).toNumber(), kMax) << key;
  EXPECT_EQ(profile().getGold(), kMax);
  EXPECT_EQ(profile().getScoreAllTime(), kMax);
  EXPECT_EQ(profile().getGamesPlayed(), kMax);
  // The total-score achievements see the capped total, not a wrapped negative one.
  const auto sent = reports();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "reportAchievement ACHIEVEMENT_TOTAL_SCORE_50000 100"), sent.end());

  // Spending more than there is leaves none, never a debt.
  profile().addGold(-kMax);
  // Taking the largest int from the largest int leaves 0, and the int minimum taken from 0 still
  // leaves 0.
  profile().addGold(std::numeric_limits<int>::min());
  EXPECT_EQ(profile().getGold(), 0);
}

TEST_F(GameDataTest, RatePromptAndUnlockRules) {
  // With needShowRateMe set, of these counts only 30, 50 and 70 games show the prompt.
  for (auto [games, shown] : {std::pair{29, false}, {30, true}, {31, false}, {50, true}, {70, true}, {71, false}}) {
    // A fresh profile for each count, so load reads the file just written.
    GameData::reset();
    writeProfileFile(R"({"needShowRateMe": true, "gamesPlayed": )" + std::to_string(games) + "}");
    profile().load();
    EXPECT_EQ(profile().needShowRate(), shown) << games;
  }
  profile().doNotShowRate();
  EXPECT_FALSE(profile().needShowRate());

  // A fresh profile with no file: 19 gold is one short of the unlock, and 20 is enough.
  GameData::reset();
  profile().addGold(19);
  EXPECT_FALSE(profile().canUnlockCharacter());
  profile().addGold(1);
  EXPECT_TRUE(profile().canUnlockCharacter());  // the sheep costs 20
}

}  // namespace
