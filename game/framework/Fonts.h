/*
 * Fixed text styles the screens use. Each is an inline static, so every file that includes this
 * header shares one object per style rather than holding its own copy.
 */
#pragma once
#include "game/framework/ZuFontStyle.h"

namespace game {

// The game's text styles. "text" and "big_digits" are the bitmap fonts registered when loading ends;
// "default" serves only the debug overlay.
struct Fonts {
  static inline const ZuFontStyle CREDITS_TEXT{50, 0xFFFFFF, "text"};
  static inline const ZuFontStyle CREDITS_HEADER_TEXT{35, 0xFFFFFF, "text"};
  static inline const ZuFontStyle HINT_TEXT{40, 0xFFFFFF, "text"};
  // The five ADD_GEM styles share the first value and the font, and differ only in their second
  // value.
  static inline const ZuFontStyle ADD_GEM{60, 0x77FF19, "text"};
  static inline const ZuFontStyle ADD_GEM_2{60, 0xFDCEFF, "text"};
  static inline const ZuFontStyle ADD_GEM_3{60, 0x38FDFF, "text"};
  static inline const ZuFontStyle ADD_GEM_4{60, 0xFFF449, "text"};
  static inline const ZuFontStyle ADD_GEM_5{60, 0xFFFFFF, "text"};
  static inline const ZuFontStyle LOSE_TEXT{50, 0xFFFFFF, "text"};
  static inline const ZuFontStyle LOSE_TEXT_HIGHLIGHT{50, 0x77FF19, "text"};
  static inline const ZuFontStyle SELECTED_SIGN{40, 0x77FF19, "text"};
  static inline const ZuFontStyle CHAR_COUNTER{40, 0xFFFFFF, "text"};
  static inline const ZuFontStyle COINS_TEXT{40, 0xFFFFFF, "text"};
  // These are the only styles on the big_digits font. POINTS_GREEN matches POINTS except in its
  // second value.
  static inline const ZuFontStyle POINTS{130, 0xFFFFFF, "big_digits"};
  static inline const ZuFontStyle POINTS_GREEN{130, 0x77FF19, "big_digits"};
  static inline const ZuFontStyle TAP_TO{70, 0xFFFFFF, "text"};
  static inline const ZuFontStyle WRONG_TAP{70, 0xFFFFFF, "text"};
  static inline const ZuFontStyle TUTORIAL_TEXT{45, 0xFFFFFF, "text"};
  static inline const ZuFontStyle NEW_BEST{40, 0xAAFF40, "text"};
  static inline const ZuFontStyle DEBUG_TEXT{20, 0x000000, "default"};
};

}  // namespace game
