/*
 * Tests the game's static helpers: the seeded random source and its ranges, score and time
 * formatting, placeholder substitution, distance and angle conversions, unordered removal from a
 * vector, and absolute position, alpha and scale of a node in the display tree. Each random test
 * reseeds first so that its sequence repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "engine/scene/Sprite.h"
#include "game/framework/Utils.h"

namespace {

using game::Utils;

TEST(UtilsTest, RandomSourceIsSeededAndStaysBelowOne) {
  // The same seed must replay the same 1000 values, and every value must lie in [0, 1).
  Utils::setSeed(7);
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) first.push_back(Utils::random());
  Utils::setSeed(7);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Utils::random(), first[static_cast<size_t>(i)]);
  for (double r : first) {
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  // 53 bits: values are multiples of 2^-53, and they are not all multiples of 2^-32.
  bool finerThan32Bits = false;
  for (double r : first) {
    // Scaling by 2^53 must give a whole number, so no value has more than 53 fraction bits.
    EXPECT_EQ(std::ldexp(r, 53), std::floor(std::ldexp(r, 53)));
    // At least one value must carry bits below 2^-32, which a 32-bit source scaled into [0, 1)
    // could not produce.
    finerThan32Bits = finerThan32Bits || std::ldexp(r, 32) != std::floor(std::ldexp(r, 32));
  }
  EXPECT_TRUE(finerThan32Bits);
}

TEST(UtilsTest, RandomRanges) {
  Utils::setSeed(1);
  std::set<double> zeroOrOne;
  for (int i = 0; i < 200; ++i) {
    // Equal bounds return that bound. The range (0, 1) must yield both 0 and 1 within 200 draws,
    // so RandomRangeInt includes its upper bound while RandomRange excludes it.
    EXPECT_EQ(Utils::RandomRangeInt(3, 3), 3);
    zeroOrOne.insert(Utils::RandomRangeInt(0, 1));
    const double r = Utils::RandomRange(-2, 5);
    EXPECT_GE(r, -2);
    EXPECT_LT(r, 5);
  }
  EXPECT_EQ(zeroOrOne, (std::set<double>{0, 1}));
  const std::vector<int> list{4, 5, 6};
  for (int i = 0; i < 50; ++i) {
    const int picked = Utils::RandomElement(list);
    EXPECT_TRUE(picked >= 4 && picked <= 6);
    const int any = Utils::AnyOf({1, 2});
    EXPECT_TRUE(any == 1 || any == 2);
  }
}

TEST(UtilsTest, Strings) {
  // Scores are padded to six digits but never cut when longer. Times are minutes:seconds, with the
  // seconds padded to two digits.
  EXPECT_EQ(Utils::ScoreString(0), "000000");
  EXPECT_EQ(Utils::ScoreString(42), "000042");
  EXPECT_EQ(Utils::ScoreString(1234567), "1234567");
  EXPECT_EQ(Utils::IntToTimeString(59), "0:59");
  EXPECT_EQ(Utils::IntToTimeString(60), "1:00");
  EXPECT_EQ(Utils::IntToTimeString(65), "1:05");
  EXPECT_EQ(Utils::IntToTimeString(600), "10:00");
  // Only the first % is replaced. A text without a % gets the number put in front of it.
  EXPECT_EQ(Utils::ReplaceSubstring("I scored % points! %", 7), "I scored 7 points! %");
  EXPECT_EQ(Utils::ReplaceSubstring("no mark", 12), "12no mark");
  // (4 - 1)^2 + (6 - 2)^2 = 9 + 16 = 25, the distance squared with no root taken.
  EXPECT_DOUBLE_EQ(Utils::SqrDistance(1, 2, 4, 6), 25);
  EXPECT_NEAR(Utils::RadToGrad(Utils::GradToRad(90)), 90, 1e-12);
}

TEST(UtilsTest, RemoveElementMovesTheLastIntoPlace) {
  std::vector<int> list{1, 2, 3, 4};
  // Removing value 2 moves the last element, 4, into its slot, so order is not kept. Removing the
  // last value just shortens the list, and a value that is not present changes nothing.
  Utils::RemoveElement(list, 2);
  EXPECT_EQ(list, (std::vector<int>{1, 4, 3}));
  Utils::RemoveElement(list, 3);
  EXPECT_EQ(list, (std::vector<int>{1, 4}));
  Utils::RemoveElement(list, 9);
  EXPECT_EQ(list, (std::vector<int>{1, 4}));
}

TEST(UtilsTest, AbsolutePositionsIgnoreTheAncestorsScale) {
  auto outer = std::make_shared<engine::display::Sprite>();
  auto inner = std::make_shared<engine::display::Sprite>();
  outer->addChild(inner);
  outer->setX(100);
  outer->setY(-5);
  outer->setScaleX(2);
  outer->setScaleY(2);
  outer->setAlpha(0.5);
  inner->setX(10);
  inner->setY(20);
  inner->setAlpha(0.5);
  inner->setScaleX(3);
  // Only the offsets add up: 100 + 10 = 110 and -5 + 20 = 15, with outer's scale of 2 ignored.
  // Alpha multiplies, 0.5 × 0.5 = 0.25. The scale is inner's own 3, not 3 × 2.
  EXPECT_DOUBLE_EQ(Utils::AbsX(*inner), 110);
  EXPECT_DOUBLE_EQ(Utils::AbsY(*inner), 15);
  EXPECT_DOUBLE_EQ(Utils::AbsAlpha(*inner), 0.25);
  EXPECT_DOUBLE_EQ(Utils::AbsScale(*inner), 3);
}

}  // namespace
