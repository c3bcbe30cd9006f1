/*
 * Tests the difficulty curves, the mapping from grid indexes to track-layer positions, and the
 * generated track path. Each test gives the path its own mt19937_64 random source, so a seed
 * always gives the same points. One test checks the path's shape rules over 300 seeds, making
 * every fifth path a tutorial path, and grows each path past two blocks with ensure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "game/play/Difficulty.h"
#include "game/play/Projection.h"
#include "game/play/TrackPath.h"

namespace {

using game::Difficulty;
using game::Point3D;
using game::Projection;
using game::TrackPath;

Difficulty::Random seeded(unsigned seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  // Keeps the top 53 bits and scales them by 2^-53, a uniform double in [0, 1). The engine is held
  // by a shared_ptr, so every copy of the lambda advances the same sequence.
  return [engine] { return static_cast<double>((*engine)() >> 11) * 0x1.0p-53; };
}

TEST(DifficultyTest, CurvesAtTheirBreakPoints) {
  const struct {
    double score;
    double speed;
  } speeds[] = {{0, 1.5}, {49, 2.3166667}, {50, 2.3333333}, {99, 3.9993333},
                {100, 4.0}, {150, 4.5},     {200, 5.0},      {300, 5.5}};
  for (auto c : speeds) {
    EXPECT_NEAR(Difficulty::getDtSpeed(c.score, false), c.speed, 1e-6) << c.score;
    EXPECT_EQ(Difficulty::getDtSpeed(c.score, true), 1.5) << c.score;
  }
  // Jumps cannot happen below a score of 3.
  EXPECT_EQ(Difficulty::getJumpProb(2), 0);
  EXPECT_EQ(Difficulty::getJumpProb(3), 0.2);
  EXPECT_EQ(Difficulty::getJumpProb(99), 0.2);
  EXPECT_EQ(Difficulty::getJumpProb(100), 0.3);
  EXPECT_NEAR(Difficulty::getJumpProb(300), 0.34, 1e-12);
}

TEST(DifficultyTest, TurnFrequencyRangesByScore) {
  const struct {
    int score, low, high;
  } ranges[] = {{0, 8, 12}, {99, 8, 12}, {100, 7, 11}, {150, 6, 10}, {219, 6, 10}, {220, 5, 9}};
  for (auto r : ranges) {
    // Draws at both ends of [0, 1) reach both ends of the range.
    EXPECT_EQ(Difficulty::getChangeDirectionFrequency(r.score, [] { return 0.0; }), r.low) << r.score;
    // A draw of 0 gives the low end of the range, and a draw just under 1 gives the high end.
    EXPECT_EQ(Difficulty::getChangeDirectionFrequency(r.score, [] { return 0.9999999; }), r.high) << r.score;
  }
}

TEST(ProjectionTest, GridToTrackLayer) {
  EXPECT_EQ(Projection::indexesToX(0, 0, 1), 350);
  EXPECT_EQ(Projection::indexesToY(0, 0, 1), 377);
  EXPECT_EQ(Projection::indexesToX(-1, 2, 0), 350 + 58 + 116);
  // The expected values use x = 350 - 58·x + 58·y, and y = 400 + 43·x + 43·y - 23·z: (-1, 2, 3)
  // gives 400 - 43 + 86 - 69.
  EXPECT_EQ(Projection::indexesToY(-1, 2, 3), 400 - 43 + 86 - 69);
}

TEST(TrackPathTest, TutorialStartsWithTheLesson) {
  TrackPath path(true, seeded(1));
  // The lesson: four flat points going down xIndex, then three points that each go up one level.
  const Point3D lesson[] = {{0, 0, 0, 0},  {-1, 0, 0, 0}, {-2, 0, 0, 0}, {-3, 0, 0, 0},
                            {-4, 0, 1, 0}, {-5, 0, 2, 0}, {-6, 0, 3, 0}};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(path.at(i), lesson[i]) << i;
  // Generation goes on from level 3 in direction 0; the first turn can come at index 10.
  EXPECT_EQ(path.at(7).direction, 0);
  EXPECT_EQ(path.at(9).direction, 0);
  EXPECT_GE(path.at(7).zIndex, 3);
  EXPECT_EQ(path.size(), TrackPath::BLOCK);
}

// The path's rules hold over many seeds, also past the first block (the path grows on demand).
TEST(TrackPathTest, RulesHoldOverManySeeds) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    // Every fifth seed is a tutorial path; the general rules are checked from point 7 on, after
    // the fixed lesson, and from point 1 on otherwise.
    TrackPath path(seed % 5 == 0, seeded(seed));
    path.ensure(2 * TrackPath::BLOCK + 10);
    const auto& p = path.points();
    ASSERT_GE(p.size(), 2 * TrackPath::BLOCK + 10);
    const std::size_t first = seed % 5 == 0 ? 7 : 1;
    std::size_t lastTurn = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
      const Point3D& a = p[i - 1];
      const Point3D& b = p[i];
      // Each point moves from the one before by exactly the unit step of its own direction.
      ASSERT_EQ(b.xIndex - a.xIndex, Projection::stepX(b.direction)) << seed << " at " << i;
      ASSERT_EQ(b.yIndex - a.yIndex, Projection::stepY(b.direction)) << seed << " at " << i;
      if (i < 10) {
        ASSERT_EQ(b.direction, 0) << seed << " at " << i;
      }
      if (i < 3) {
        ASSERT_EQ(b.zIndex, a.zIndex) << seed << " at " << i;
      }
      if (i < first) continue;
      const int dz = b.zIndex - a.zIndex;
      // A level changes by at most 1 per point; a rise comes only in direction 0 or 3, a drop only
      // in direction 1 or 2.
      ASSERT_LE(std::abs(dz), 1) << seed << " at " << i;
      if (dz > 0) {
        ASSERT_TRUE(b.direction == 0 || b.direction == 3) << seed << " at " << i;
      }
      if (dz < 0) {
        ASSERT_TRUE(b.direction == 1 || b.direction == 2) << seed << " at " << i;
      }
      if (b.direction != a.direction) {
        // Quarter turns only, at least five points apart.
        ASSERT_EQ(std::abs(b.direction - a.direction) % 2, 1) << seed << " at " << i;
        if (lastTurn != 0) {
          ASSERT_GE(i - lastTurn, 5u) << seed << " at " << i;
        }
        lastTurn = i;
      }
    }
  }
}

TEST(TrackPathTest, SameSeedSamePath) {
  TrackPath a(false, seeded(42)), b(false, seeded(42)), c(false, seeded(43));
  EXPECT_EQ(a.points(), b.points());
  // A seed one apart must already give a different path.
  EXPECT_NE(a.points(), c.points());
}

}  // namespace
