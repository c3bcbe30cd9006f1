#pragma once
#include <cmath>
#include <map>
#include <string>

namespace game {

// The game's numbers, switches, times, sizes and identifiers. Members that are not const are set once
// by start-up: the screen measures (before anything lays out a screen) and the asset scale (by the
// resource manager before loading) and the service identifiers (from the settings file).
struct Constants {
  // Every screen lays out a design of this size and is moved down by H_DIFF to centre it.
  static constexpr double ASSETS_WIDTH = 700;
  static constexpr double ASSETS_HEIGHT = 800;
  // Set by start-up from the stage measures (StageMetrics).
  static inline double SCREEN_HEIGHT = 800;
  static inline double H_DIFF = NAN;
  static constexpr double SCREEN_SCALE_X = 1;
  static constexpr double SCREEN_SCALE_Y = 1;
  static inline double SCALE_FACTOR = 1;
  static constexpr bool DEBUG_MODE = false;
  static constexpr bool ANDROID = false;
  static inline bool DOUBLE_JUMP = false;
  static constexpr int CHARACTERS_COUNT = 36;

  static constexpr double TILE_X_SIZE = 58;
  static constexpr double TILE_Y_SIZE = 43;
  static constexpr double TILE_Z_SIZE = 23;
  static constexpr int MAX_TILES = 10;
  static constexpr int TILES_TO_SLIDE = 14;
  static inline double SLIDE_TIME = 0.16;
  static inline double JUMP_TIME = 0.2;
  static inline double JUMP_HEIGHT = 15;
  static inline double HIGH_JUMP_HEIGHT = 50;
  static constexpr double SPAWN_TILE_TIME = 0.5;
  static constexpr double FALL_TILE_TIME = 0.95;
  static constexpr double HERO_FALL_TIME = 0.9;
  static constexpr double TILE_CENTER_DIFF = 11;
  static constexpr double CLOUDS_SPEED_LAYER_DEVIDER = 0.2;
  static constexpr double CLOUDS_DIST = 500;

  static inline const std::string GAMECENTER_LEADERBOARDS_NAME = "best_players";
  static constexpr int VIDEO_REWARD = 20;

  // Configured: start-up copies them from the settings file; empty until then.
  static inline std::string ADS_PUBLISHER_ID;
  static inline std::string IOS_RATE_URL;
  static inline std::string ANDROID_RATE_URL;
  static inline std::string FACEBOOK_ID;
  static inline std::string ANDROID_LEADERBOARD_ID;
  // The cross-promotion's campaign lists (empty: none) and whether plain http may serve the feed.
  static inline std::string CROSSPROMO_URL_PHONE;
  static inline std::string CROSSPROMO_URL_TABLET;
  static inline bool CROSSPROMO_ALLOW_HTTP = false;

  // Achievement ids, each equal to its own name.
  static inline const std::string ACHIEVEMENT_SCORE_50 = "ACHIEVEMENT_SCORE_50";
  static inline const std::string ACHIEVEMENT_SCORE_100 = "ACHIEVEMENT_SCORE_100";
  static inline const std::string ACHIEVEMENT_SCORE_200 = "ACHIEVEMENT_SCORE_200";
  static inline const std::string ACHIEVEMENT_SCORE_300 = "ACHIEVEMENT_SCORE_300";
  static inline const std::string ACHIEVEMENT_SCORE_400 = "ACHIEVEMENT_SCORE_400";
  static inline const std::string ACHIEVEMENT_SCORE_500 = "ACHIEVEMENT_SCORE_500";
  static inline const std::string ACHIEVEMENT_TOTAL_SCORE_5000 = "ACHIEVEMENT_TOTAL_SCORE_5000";
  static inline const std::string ACHIEVEMENT_TOTAL_SCORE_10000 = "ACHIEVEMENT_TOTAL_SCORE_10000";
  static inline const std::string ACHIEVEMENT_TOTAL_SCORE_50000 = "ACHIEVEMENT_TOTAL_SCORE_50000";
  static inline const std::string ACHIEVEMENT_GAMES_PLAYED_100 = "ACHIEVEMENT_GAMES_PLAYED_100";
  static inline const std::string ACTION_CHARACTER_5 = "ACTION_CHARACTER_5";
  static inline const std::string ACTION_CHARACTER_10 = "ACTION_CHARACTER_10";
  static inline const std::string ACTION_CHARACTER_15 = "ACTION_CHARACTER_15";
  static inline const std::string ACTION_CHARACTER_20 = "ACTION_CHARACTER_20";

  // The other store's achievement ids (only the score achievements up to 400 would have one; none is
  // configured here).
  static inline const std::string ACHIEVEMENT_SCORE_50_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_SCORE_100_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_SCORE_200_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_SCORE_300_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_SCORE_400_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_SCORE_500_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_TOTAL_SCORE_5000_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_TOTAL_SCORE_10000_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_TOTAL_SCORE_50000_ANDROID_ID;
  static inline const std::string ACHIEVEMENT_GAMES_PLAYED_100_ANDROID_ID;
  static inline const std::string ACTION_CHARACTER_5_ANDROID_ID;
  static inline const std::string ACTION_CHARACTER_10_ANDROID_ID;
  static inline const std::string ACTION_CHARACTER_15_ANDROID_ID;
  static inline const std::string ACTION_CHARACTER_20_ANDROID_ID;

  // Each achievement id to the other store's id, read when first asked.
  static std::map<std::string, std::string> ANDROID_ACHIEVEMENTS_ID_DICTIONARY() {
    return {
        {ACHIEVEMENT_SCORE_50, ACHIEVEMENT_SCORE_50_ANDROID_ID},
        {ACHIEVEMENT_SCORE_100, ACHIEVEMENT_SCORE_100_ANDROID_ID},
        {ACHIEVEMENT_SCORE_200, ACHIEVEMENT_SCORE_200_ANDROID_ID},
        {ACHIEVEMENT_SCORE_300, ACHIEVEMENT_SCORE_300_ANDROID_ID},
        {ACHIEVEMENT_SCORE_400, ACHIEVEMENT_SCORE_400_ANDROID_ID},
        {ACHIEVEMENT_SCORE_500, ACHIEVEMENT_SCORE_500_ANDROID_ID},
        {ACHIEVEMENT_TOTAL_SCORE_5000, ACHIEVEMENT_TOTAL_SCORE_5000_ANDROID_ID},
        {ACHIEVEMENT_TOTAL_SCORE_10000, ACHIEVEMENT_TOTAL_SCORE_10000_ANDROID_ID},
        {ACHIEVEMENT_TOTAL_SCORE_50000, ACHIEVEMENT_TOTAL_SCORE_50000_ANDROID_ID},
        {ACHIEVEMENT_GAMES_PLAYED_100, ACHIEVEMENT_GAMES_PLAYED_100_ANDROID_ID},
        {ACTION_CHARACTER_5, ACTION_CHARACTER_5_ANDROID_ID},
        {ACTION_CHARACTER_10, ACTION_CHARACTER_10_ANDROID_ID},
        {ACTION_CHARACTER_15, ACTION_CHARACTER_15_ANDROID_ID},
        {ACTION_CHARACTER_20, ACTION_CHARACTER_20_ANDROID_ID}};
  }
};

}  // namespace game
