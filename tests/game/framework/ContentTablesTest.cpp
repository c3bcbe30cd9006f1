/*
 * Pins the string keys, sound list, achievement table and font styles of the game's content
 * constants, so any change to a value shows up as a failed comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/Images.h"
#include "game/framework/Layouts.h"
#include "game/framework/Sounds.h"

namespace {

using game::Constants;

// Several constants hold strings spelled differently from the constant names, so each key is
// checked against its literal text.
TEST(ContentTablesTest, KeysThatDifferFromTheirNames) {
  EXPECT_EQ(game::Images::BUTTON_ACHIEVEMENTS, "button_achievemets");
  EXPECT_EQ(game::Images::DOWN, "_down");
  EXPECT_EQ(game::Images::BUTTON_LEADERBOARDS_2, "button_leaderboards_2");
  EXPECT_EQ(game::Sounds::HAPPHY_BIRTHDAY, "happy_birthday");
  EXPECT_EQ(game::Sounds::HIGH_JUMP, "high_jump");
  EXPECT_EQ(Constants::ACHIEVEMENT_TOTAL_SCORE_50000, "ACHIEVEMENT_TOTAL_SCORE_50000");
  EXPECT_EQ(game::Layouts::TYPE_LOGO_PLACEHOLDER, "TYPE_LOGO_PLACEHOLDER");
  EXPECT_EQ(game::Sounds::COMMON_SOUNDS,
            (std::vector<std::string>{"music", "click", "coin", "boost", "buy", "jump", "high_jump", "error",
                                      "new_best", "beat_best"}));
  EXPECT_EQ(Constants::ANDROID_ACHIEVEMENTS_ID_DICTIONARY().size(), 14u);
}

TEST(ContentTablesTest, FontStyles) {
  EXPECT_EQ(game::Fonts::POINTS.size, 130u);
  EXPECT_EQ(game::Fonts::POINTS.fontName, "big_digits");
  EXPECT_EQ(game::Fonts::NEW_BEST.color, 0xAAFF40u);
  // A style built from just a size and a colour gets the "bebas" font.
  EXPECT_EQ(game::ZuFontStyle(10, 0).fontName, "bebas");
}

}  // namespace
