#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/CharDef.h"
#include "game/framework/Constants.h"

namespace platform::services {
class SharedObject;
}

namespace game {

// The player's profile (best score, gold, selected and unlocked characters, score total, runs played,
// the rate-prompt flag) and the table of the 36 characters. The profile is kept, with the sound
// manager's two switches, in the local store "loqzj_ichlll"; whatever that store holds is brought into
// range on load, so a damaged or edited profile cannot break a run. The store a load opened is kept, so a
// save writes what it already holds rather than reading the file again. Only a profile whose load went
// through is saved: the defaults of a failed load never replace the player's file.
class GameData {
 public:
  static constexpr int CHARACTERS_COUNT = Constants::CHARACTERS_COUNT;
  static inline const std::string SHARED_OBJECT_NAME = "loqzj_ichlll";

  static GameData& getInstance();
  // A fresh instance with the initial profile, as a start that found no file has it (saved like one),
  // for tests.
  static void reset();

  GameData();

  void load();
  // Writes every key and flushes; a failure leaves the profile in memory for the next save. Does
  // nothing unless the last load went through.
  void save();

  int getBestScore() const { return bestScore; }
  int getGold() const { return gold; }
  // A negative value spends. Gold stays within 0..INT_MAX, as every count of the profile.
  void addGold(int value);
  int getCurrentRagdollID() const { return currentCharacterID; }
  void setCurrenctRagdollID(int id) { currentCharacterID = id; }
  // Null outside 0..35.
  const CharDef* getCharacterDef(int id) const;
  const CharDef* getCurrentCharDef() const { return getCharacterDef(currentCharacterID); }
  bool isCharacterUnlocked(int num) const;
  bool canUnlockCharacter() const;
  void unlockCharacter(int num);
  void onEndGame(int score);
  bool needShowRate() const;
  void doNotShowRate();
  void playCurrentHeroSound() const;
  void playCurrentHeroSoundForced() const;
  // Forgets best score, gold and characters (score total, runs and the rate flag stay); no save.
  void resetProgress();

  const std::vector<int>& getAvailableCharacters() const { return availableCharacters; }
  int getScoreAllTime() const { return scoreAllTime; }
  int getGamesPlayed() const { return gamesPlayed; }
  bool getNeedShowRateMe() const { return needShowRateMe; }

 private:
  // The store opened by the last load or save, opened anew when there is none or the data folder changed.
  platform::services::SharedObject& profileStore();

  int bestScore = 0;
  int gold = 0;
  int currentCharacterID = 0;
  std::vector<int> availableCharacters{0};
  int scoreAllTime = 0;
  int gamesPlayed = 0;
  bool needShowRateMe = true;
  std::vector<CharDef> characters;
  std::shared_ptr<platform::services::SharedObject> store;
  std::filesystem::path storeFolder;
  // The last load went through (or found no file): only then is the profile saved.
  bool loaded = false;
};

}  // namespace game
