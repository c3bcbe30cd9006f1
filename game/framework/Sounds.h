/*
 * Holds the string keys under which sounds are played, as static inline constants, so every
 * translation unit shares one definition of each. COMMON_SOUNDS gathers the ten game sounds in
 * their declared order, and the character voices follow outside that list.
 */
#pragma once
#include <string>
#include <vector>

namespace game {

// Sound keys: the game's sounds, then the characters' voices.
struct Sounds {
  static inline const std::string MUSIC = "music";
  static inline const std::string CLICK = "click";
  static inline const std::string COIN = "coin";
  static inline const std::string BOOST = "boost";
  static inline const std::string BUY = "buy";
  static inline const std::string JUMP = "jump";
  static inline const std::string HIGH_JUMP = "high_jump";
  static inline const std::string ERROR = "error";
  static inline const std::string NEW_BEST = "new_best";
  // COMMON_SOUNDS copies these strings when it is initialized. It is defined after them, and
  // inline variables defined earlier in every translation unit are initialized first, so moving
  // the list above them would let it copy strings not yet built.
  static inline const std::string BEAT_BEST = "beat_best";
  // The game sounds above, in that order.
  static inline const std::vector<std::string> COMMON_SOUNDS{MUSIC, CLICK,     COIN,  BOOST,    BUY,
                                                            JUMP,  HIGH_JUMP, ERROR, NEW_BEST, BEAT_BEST};

  // None of the voices below is in COMMON_SOUNDS, so code that wants every voice has to name them
  // itself.
  static inline const std::string DUCK = "duck";
  static inline const std::string LAUGH = "laugh";
  static inline const std::string ZOMBIE = "zombie";
  static inline const std::string GRUNT = "grunt";
  static inline const std::string CAT_1 = "cat_1";
  static inline const std::string CAT_2 = "cat_2";
  static inline const std::string BIRD_1 = "bird_1";
  static inline const std::string BIRD_2 = "bird_2";
  static inline const std::string BIRD_3 = "bird_3";
  static inline const std::string TOY = "toy";
  static inline const std::string MOO = "moo";
  static inline const std::string SHEEP = "sheep";
  static inline const std::string BEAR = "bear";
  static inline const std::string BEEP = "beep";
  static inline const std::string FUN = "fun";
  static inline const std::string ANGEL = "angel";
  static inline const std::string ROBOT = "robot";
  static inline const std::string YAHOO = "yahoo";
  static inline const std::string SPIDER = "spider";
  static inline const std::string DEATH = "death";
  static inline const std::string SNAIL = "snail";
  static inline const std::string DRUMS = "drums";
  static inline const std::string MAN = "man";
  static inline const std::string HAPPHY_BIRTHDAY = "happy_birthday";
  static inline const std::string KARATE = "karate";
  static inline const std::string COFFE = "coffe";
  static inline const std::string KID = "kid";
  static inline const std::string BOOM = "boom";
  static inline const std::string MONKEY = "monkey";
  static inline const std::string TOILET = "toilet";
};

}  // namespace game
