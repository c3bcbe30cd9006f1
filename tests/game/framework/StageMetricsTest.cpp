#include <gtest/gtest.h>

#include "game/framework/GameArea.h"
#include "game/framework/StageMetrics.h"

using game::StageMetrics;

TEST(StageMetricsTest, StageIs700WideAndFollowsTheScreenShape) {
  struct Case {
    int width, height;
    int stageHeight;
    double screenHeight, hDiff;
  } cases[] = {
      {640, 1136, 1242, 1242.5, 221.25},
      {640, 960, 1050, 1050, 125},
      {768, 1024, 933, 700.0 * 1024 / 768, (700.0 * 1024 / 768 - 800) / 2},
      {1536, 2048, 933, 700.0 * 2048 / 1536, (700.0 * 2048 / 1536 - 800) / 2},
      {1024, 768, 525, 525, -137.5},
  };
  for (const Case& c : cases) {
    auto m = StageMetrics::forScreen(c.width, c.height);
    EXPECT_EQ(m.stageWidth, 700);
    EXPECT_EQ(m.stageHeight, c.stageHeight) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(m.screenHeight, c.screenHeight);
    EXPECT_DOUBLE_EQ(m.hDiff, c.hDiff);
  }
}

TEST(StageMetricsTest, ScreenWithoutSizeGetsThePortraitDefault) {
  for (auto [w, h] : {std::pair{640, 0}, {0, 0}, {0, 1136}, {-5, 100}, {100, -1}}) {
    auto m = StageMetrics::forScreen(w, h);
    EXPECT_EQ(m.stageHeight, 1242) << w << "x" << h;
    EXPECT_DOUBLE_EQ(m.hDiff, 221.25);
  }
}

TEST(GameAreaTest, AWindowWiderThanThreeByFourGetsItsLargestCentredThreeByFourArea) {
  struct Case {
    int width, height;
    double x, areaWidth;
  } cases[] = {
      {540, 960, 0, 540},     // a phone: the whole window
      {768, 1024, 0, 768},    // exactly 3:4
      {1024, 768, 224, 576},  // landscape
      {800, 600, 175, 450},
      {700, 800, 50, 600},
      {1200, 700, 337, 525},  // an odd margin: the extra pixel goes to the right bar
      {1000, 3, 499, 2},      // 2.25 rounds to whole pixels
  };
  for (const Case& c : cases) {
    auto area = game::GameArea::forWindow(c.width, c.height);
    EXPECT_EQ(area.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, c.areaWidth) << c.width << "x" << c.height;
    EXPECT_EQ(area.height, c.height);
  }
  // The area is what the stage's arithmetic takes as the screen: any window shape gives a stage the
  // layouts handle, never one lower than the tablet's.
  EXPECT_EQ(StageMetrics::forScreen(576, 768).stageHeight, 933);
  EXPECT_EQ(game::GameArea::forWindow(0, 0).width, 0);
}
