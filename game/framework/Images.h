/*
 * Names the textures the screens ask for. Lookups go by name, so each string must equal the
 * texture's name exactly.
 */
#pragma once
#include <string>

namespace game {

// Texture keys. WHITE is a plain white picture (covers, veils, the fallback of a missing picture); DOWN
// is the suffix of a picture button's pressed picture. Keys that depend on the background setting or
// the character are composed where they are used ("setting_2_back", "human_5_2").
struct Images {
  static inline const std::string WINDOW = "window";
  static inline const std::string TITLE = "title";
  static inline const std::string WHITE = "white";
  static inline const std::string TILE = "tile";
  // The per-setting background is not this key. It is built from the setting id, so id 7 gives
  // "setting_7_back".
  static inline const std::string BACK = "back";
  static inline const std::string HERO_SHADOW = "hero_shadow";
  static inline const std::string BUTTON_LEADERBOARDS = "button_leaderboards";
  static inline const std::string BUTTON_LEADERBOARDS_2 = "button_leaderboards_2";
  static inline const std::string BUTTON_CHARACTERS = "button_characters";
  static inline const std::string BUTTON_ACHIEVEMENTS = "button_achievemets";
  static inline const std::string BUTTON_SETTINGS = "button_settings";
  static inline const std::string BUTTON_RATE = "button_rate";
  static inline const std::string BUTTON_BACK = "button_back";
  static inline const std::string BUTTON_GOOGLE = "button_google";
  static inline const std::string BUTTON_HOME = "button_home";
  static inline const std::string BUTTON_SHARE = "button_share";
  // Numbered variants of clouds, ambient pieces and coins are separate textures, kept as separate
  // keys rather than composed from a number.
  static inline const std::string CLOUD_1 = "cloud_1";
  static inline const std::string CLOUD_2 = "cloud_2";
  static inline const std::string CLOUD_3 = "cloud_3";
  static inline const std::string CLOUD_4 = "cloud_4";
  static inline const std::string AMBIENT_1 = "ambient_1";
  static inline const std::string AMBIENT_2 = "ambient_2";
  static inline const std::string AMBIENT_3 = "ambient_3";
  static inline const std::string COIN = "coin";
  static inline const std::string COIN_2 = "coin_2";
  static inline const std::string COIN_3 = "coin_3";
  static inline const std::string COIN_4 = "coin_4";
  static inline const std::string COIN_5 = "coin_5";
  static inline const std::string TIME = "time";
  static inline const std::string BOOST = "boost";
  static inline const std::string BIRD = "bird";
  static inline const std::string BEST = "best";
  static inline const std::string COIN_SHADOW = "coin_shadow";
  static inline const std::string OPTIONS_BACK = "options_back";
  static inline const std::string LOCK = "lock";
  static inline const std::string COINS_PANEL = "coins_panel";
  static inline const std::string FREE_COINS = "free_coins";
  static inline const std::string BUTTON_SELECT = "button_select";
  static inline const std::string BUTTON_UNLOCK = "button_unlock";
  static inline const std::string BUTTON_CREDITS = "button_credits";
  // Music and sound each have an on and an off picture, four keys in all, so a switch can show
  // either state with its own picture.
  static inline const std::string BUTTON_MUSIC_OFF = "button_music_off";
  static inline const std::string BUTTON_MUSIC_ON = "button_music_on";
  static inline const std::string BUTTON_SOUND_OFF = "button_sound_off";
  static inline const std::string BUTTON_SOUND_ON = "button_sound_on";
  static inline const std::string CHARACTERS_BACK = "characters_back";
  static inline const std::string DOTTED_LINE = "dotted_line";
  static inline const std::string HAND = "hand";
  static inline const std::string TAP_WAVE = "tap_wave";
  // The hint pictures come in a filled and an outline form for each side, four keys in all.
  static inline const std::string LEFT_HINT = "left_hint";
  static inline const std::string RIGHT_HINT = "right_hint";
  static inline const std::string LEFT_HINT_OUTLINE = "left_hint_outline";
  static inline const std::string RIGHT_HINT_OUTLINE = "right_hint_outline";
  static inline const std::string STAR = "star";
  static inline const std::string PRELOAD_TILE = "preload_tile";
  static inline const std::string PRELOADER_FRONT = "preloader_front";
  static inline const std::string PRELOADER_BACK = "preloader_back";
  // Appended to a button's key, so BUTTON_BACK gives "button_back" for the normal picture and
  // "button_back_down" for the pressed one.
  static inline const std::string DOWN = "_down";
  static inline const std::string CHAR_BUTTON_BACK = "char_button_back";
  static inline const std::string CHECK = "check";
  static inline const std::string BUTTON_PAUSE = "button_pause";
  static inline const std::string EXCLAMATION_MARK = "exclamation_mark";
  static inline const std::string BUTTON_QUESTION = "button_question";
  static inline const std::string TAVLO = "tavlo";
  static inline const std::string LUMOVEX = "lumovex";
  // CurrentGameState scatters 25 to 35 of these over the sky, each centred at a random place with
  // a scale from 0.3 to 1. It keeps each star's height as a share of the stage's height, so
  // layout() can move the stars when that height changes.
  static inline const std::string SKY_STAR = "sky_star";
  static inline const std::string BUTTON_LIKE = "button_like";
  static inline const std::string PRELOAD = "preload";
};

}  // namespace game
