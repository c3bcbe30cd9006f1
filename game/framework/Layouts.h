/*
 * String constants the layout loader compares against. TYPE_ values name the kind of element a
 * layout entry makes, and NAME_ values name particular controls.
 */
#pragma once
#include <string>

namespace game {

// Element types and control names of the screen layout loader.
struct Layouts {
  // Each value must match the layout data character for character, and it can differ from its
  // constant's name, as TYPE_TEXT_FIELD's "textfield" shows.
  static inline const std::string TYPE_LOCALIZABLE_LABEL = "localizable_label";
  static inline const std::string TYPE_LOCALIZABLE_TEXT_BOX = "localizable_text_box";
  static inline const std::string TYPE_TEXT_BOX = "text_box";
  static inline const std::string TYPE_BITMAP_LABEL = "bitmap_label";
  static inline const std::string TYPE_STATIC_PICTURE = "static_picture";
  static inline const std::string TYPE_BUTTON = "button";
  static inline const std::string TYPE_BUTTON_2 = "button_2";
  static inline const std::string TYPE_LONG_BUTTON = "long_button";
  static inline const std::string TYPE_PRICE_BUTTON = "price_button";
  static inline const std::string TYPE_PLACEHOLDER = "placeholder";
  static inline const std::string TYPE_LOGO_PLACEHOLDER = "TYPE_LOGO_PLACEHOLDER";
  static inline const std::string TYPE_FLAT_BUTTON = "flat_button";
  static inline const std::string TYPE_TEXT_FIELD = "textfield";
  static inline const std::string TYPE_PROGRESS_BAR = "progress_bar";
  static inline const std::string TYPE_LANGUAGE_SELECTOR = "language_selector";
  // Control names are plain strings too, so NAME_BUTTON_BACK holds the same text as Images::BACK
  // although one names a control and the other a texture.
  static inline const std::string NAME_BUTTON_PLAY = "play";
  static inline const std::string NAME_BUTTON_CREDITS = "credits";
  static inline const std::string NAME_SOUND_PLACE = "sound";
  static inline const std::string NAME_BUTTON_BACK = "back";
  static inline const std::string NAME_SELECT_LEVEL_PANEL = "select_level_panel";
  static inline const std::string NAME_BUTTON_CLOSE = "close";
  static inline const std::string NAME_BUTTON_EXIT = "exit";
  static inline const std::string NAME_BUTTON_RESTART = "restart";
  static inline const std::string NAME_PANEL = "panel";
  static inline const std::string NAME_CAPTION = "caption";
  static inline const std::string NAME_BUTTON_MORE_GAMES = "more_games";
  static inline const std::string NAME_PAUSE = "pause";
  static inline const std::string NAME_SCORE = "score";
  static inline const std::string NAME_HIGHSCORE = "highscore";
  static inline const std::string NAME_MOVES = "moves";
  static inline const std::string NAME_TITLE = "title";
};

}  // namespace game
