#include <gtest/gtest.h>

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
