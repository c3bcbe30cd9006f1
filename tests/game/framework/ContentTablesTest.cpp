#include <gtest/gtest.h>

#include <cmath>

#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/Images.h"
#include "game/framework/Layouts.h"
#include "game/framework/Sounds.h"

namespace {

using game::Constants;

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
  EXPECT_EQ(game::ZuFontStyle(10, 0).fontName, "bebas");
}

TEST(ContentTablesTest, ScreenMeasures) {
  struct Case {
    double width, height;
    int stageHeight;
    double screenHeight, hDiff;
  };
  const Case cases[] = {
      {640, 1136, 1242, 1242.5, 221.25},
      {640, 960, 1050, 1050, 125},
      {768, 1024, 933, 2800.0 / 3, (2800.0 / 3 - 800) / 2},
      {1536, 2048, 933, 2800.0 / 3, (2800.0 / 3 - 800) / 2},
      {1024, 768, 525, 525, -137.5},
      // Nothing measured (a minimised or headless window): a 9:16 portrait display.
      {0, 0, 1244, 700.0 * 16 / 9, (700.0 * 16 / 9 - 800) / 2},
      {640, -1, 1244, 700.0 * 16 / 9, (700.0 * 16 / 9 - 800) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(Constants::measureScreen(c.width, c.height), c.stageHeight);
    EXPECT_NEAR(Constants::SCREEN_HEIGHT, c.screenHeight, 1e-9);
    EXPECT_NEAR(Constants::H_DIFF, c.hDiff, 1e-9);
  }
  Constants::SCREEN_HEIGHT = 800;
  Constants::H_DIFF = NAN;
}

}  // namespace
