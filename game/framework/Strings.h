#pragma once
#include <string>
#include <unordered_map>

namespace game {

// The text ids and the texts of the four languages. Every id names itself ("TAP_TO_PLAY" is
// "TAP_TO_PLAY") and every dictionary holds every id. "\n" in a text is a line break, "%" in the
// share message stands for the score.
class Strings {
 public:
  using Dictionary = std::unordered_map<std::string, std::string>;

  Strings() = delete;

  static inline const std::string TUTORIAL_RIGHT = "TUTORIAL_RIGHT";
  static inline const std::string TUTORIAL_LEFT = "TUTORIAL_LEFT";
  static inline const std::string TAP_TO_PLAY = "TAP_TO_PLAY";
  static inline const std::string TAP_TO_CONTINUE = "TAP_TO_CONTINUE";
  static inline const std::string TAP_TO_SKIP = "TAP_TO_SKIP";
  static inline const std::string TAP_TO_RESTART = "TAP_TO_RESTART";
  static inline const std::string PAUSED = "PAUSED";
  static inline const std::string WRONG_TAP = "WRONG_TAP";
  static inline const std::string BEST_SCORE = "BEST_SCORE";
  static inline const std::string RATE_US = "RATE_US";
  static inline const std::string SHARE_US = "SHARE_US";
  static inline const std::string NEW_BEST = "NEW_BEST";
  static inline const std::string SELECTED = "SELECTED";
  static inline const std::string TAP_LEFT = "TAP_LEFT";
  static inline const std::string TAP_RIGHT = "TAP_RIGHT";
  static inline const std::string CREDITS_PROGRAMMING = "CREDITS_PROGRAMMING";
  static inline const std::string CREDITS_ART = "CREDITS_ART";
  static inline const std::string CREDITS_SOUND = "CREDITS_SOUND";
  static inline const std::string CREDITS_PERSON_1 = "CREDITS_PERSON_1";
  static inline const std::string CREDITS_PERSON_2 = "CREDITS_PERSON_2";
  static inline const std::string CREDITS_PERSON_3 = "CREDITS_PERSON_3";
  static inline const std::string CREDITS_PERSON_4 = "CREDITS_PERSON_4";
  static inline const std::string SHARE_MESSAGE = "SHARE_MESSAGE";

  static const Dictionary& eng();
  static const Dictionary& pt();
  static const Dictionary& fr();
  static const Dictionary& rus();

  // The store page named at the end of the share message (a setting), the same in every language.
  static const std::string& storeAddress();
  static void setStoreAddress(const std::string& address);

  // Every text of eng, fr, pt and rus in lower case to the debug output, the share message left out.
  static void traceAllTexts();
};

}  // namespace game
