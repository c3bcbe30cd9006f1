/*
 * Checks the ease curves and the Ease wrapper by calling getRatio directly, with no ticker
 * involved. The tests cover the end points of every ease, sample points against closed forms, and
 * the Back overshoot with its peak. They also cover the floating-point form of the linear ease,
 * config creating a new Back ease, and the arguments passed to a wrapped function: ratio, begin,
 * change, duration and extra parameters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Back.h"
#include "engine/animation/Circ.h"
#include "engine/animation/Cubic.h"
#include "engine/animation/Linear.h"
#include "engine/animation/Motion.h"

using namespace engine::motion;

TEST(Ease, EveryEaseRunsFromZeroToOne) {
  std::vector<std::shared_ptr<Ease>> eases{Back::easeIn,    Back::easeOut,  Back::easeInOut, Circ::easeIn,
                                           Circ::easeOut,   Circ::easeInOut, Cubic::easeIn,  Cubic::easeOut,
                                           Cubic::easeInOut, Linear::easeNone, Motion::defaultEase};
  for (auto& e : eases) {
    // The tolerance of 1e-15 allows for floating-point rounding at the end points.
    EXPECT_NEAR(e->getRatio(0), 0, 1e-15) << e->className();
    EXPECT_NEAR(e->getRatio(1), 1, 1e-15) << e->className();
  }
}

TEST(Ease, CurvesAtTheirKnownPoints) {
  struct Case {
    std::shared_ptr<Ease> ease;
    double p, expected, tolerance;
  };
  // Circ easeOut at 0.5 is sqrt(1 - 0.25) = c, and easeIn is 1 - c. Cubic easeOut at 0.5 is
  // (-0.5)³ + 1 = 7/8. Cubic easeInOut at 0.25 is 4 × 0.25³ = 1/16. The default ease at 0.5 gives
  // 1 - 0.5² = 0.75.
  const double c = std::sqrt(0.75);
  for (const Case& k : {
           // With q = -0.5, Back easeOut at 0.5 is 0.25 × (2.70158 × -0.5 + 1.70158) + 1 =
           // 1.0876975, and easeIn at 0.5 is its negative offset, -0.0876975.
           Case{Back::easeOut, 0.5, 1.0876975, 1e-7},
           Case{Back::easeIn, 0.5, -0.0876975, 1e-7},
           Case{Back::easeInOut, 0.25, -0.0996818, 1e-7},
           Case{Back::easeInOut, 0.75, 1.0996818, 1e-7},
           Case{Circ::easeOut, 0.5, c, 0},
           Case{Circ::easeIn, 0.5, 1 - c, 0},
           Case{Circ::easeInOut, 0.25, (1 - c) / 2, 1e-16},
           Case{Cubic::easeOut, 0.5, 7.0 / 8, 0},
           Case{Cubic::easeIn, 0.5, 1.0 / 8, 0},
           Case{Cubic::easeInOut, 0.25, 1.0 / 16, 0},
           Case{Cubic::easeInOut, 0.75, 15.0 / 16, 0},
           Case{Motion::defaultEase, 0.5, 0.75, 0},
       }) {
    EXPECT_NEAR(k.ease->getRatio(k.p), k.expected, k.tolerance) << k.ease->className() << " at " << k.p;
  }
}

TEST(Ease, BackExactFiguresAndPeak) {
  // Overshoot 1.70158 in p² ((o + 1) p - o) and its mirror.
  const double o = 1.70158;
  // Exact equality holds because the test repeats the ease's formula operation for operation.
  EXPECT_EQ(Back::easeIn->getRatio(0.5), 0.5 * 0.5 * ((o + 1) * 0.5 - o));
  double q = 0.5 - 1;
  EXPECT_EQ(Back::easeOut->getRatio(0.5), q * q * ((o + 1) * q + o) + 1);
  double peak = 0, at = 0;
  // Scanning 1001 evenly spaced points finds the overshoot maximum of easeOut, expected near 1.1
  // at p ≈ 0.58.
  for (int i = 0; i <= 1000; ++i) {
    double r = Back::easeOut->getRatio(i / 1000.0);
    if (r > peak) peak = r, at = i / 1000.0;
  }
  EXPECT_NEAR(peak, 1.1, 0.001);
  EXPECT_NEAR(at, 0.58, 0.01);
  // Back easeInOut is point-symmetric about (0.5, 0.5), so values at 0.25 and 0.75 add up to 1.
  EXPECT_NEAR(Back::easeInOut->getRatio(0.25) + Back::easeInOut->getRatio(0.75), 1, 1e-15);
}

TEST(Ease, LinearIsOneMinusOneMinusP) {
  // In doubles, 1 - 0.9 is 0.09999999999999998, just under 0.1, so the linear ease is computed as
  // one minus one minus p rather than returning p.
  EXPECT_EQ(Linear::easeNone->getRatio(0.1), 1 - 0.9);
  EXPECT_NE(Linear::easeNone->getRatio(0.1), 0.1);
  EXPECT_LT(Linear::easeNone->getRatio(0.1), 0.1);
  // All the linear names share one object.
  EXPECT_EQ(Linear::ease, Linear::easeNone);
  EXPECT_EQ(Linear::easeIn, Linear::easeNone);
  EXPECT_EQ(Linear::easeOut, Linear::easeNone);
  EXPECT_EQ(Linear::easeInOut, Linear::easeNone);
}

TEST(Ease, ConfigMakesANewBackEase) {
  // config returns a separate ease carrying the new overshoot and leaves the shared easeOut at
  // 1.70158.
  auto strong = Back::easeOut->config(3);
  EXPECT_NE(strong.get(), Back::easeOut.get());
  EXPECT_EQ(strong->_p1, 3);
  EXPECT_EQ(Back::easeOut->_p1, 1.70158);
  // For easeInOut the configured value is stored multiplied by 1.525.
  EXPECT_EQ(Back::easeInOut->config(2)->_p2, 2 * 1.525);
  // Circ takes no configuration, so _configure returns null.
  EXPECT_EQ(Circ::easeOut->_configure({3}), nullptr);
}

TEST(Ease, WrappedFunctionGetsTimeBeginChangeDuration) {
  platform::VariantArray seen;
  platform::VariantFunction fn([&](const platform::VariantArray& args) {
    seen = args;
    return platform::Variant(args[0].toNumber() * 2);
  });
  // The wrapped function returns twice its first argument, so getRatio(0.25) returns 0.5. It
  // receives the ratio, 0, 1, 1 and then the extra parameter 7.
  Ease e(fn, platform::Variant::array({7}));
  EXPECT_EQ(e.getRatio(0.25), 0.5);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1].toNumber(), 0);
  EXPECT_EQ(seen[2].toNumber(), 1);
  EXPECT_EQ(seen[3].toNumber(), 1);
  EXPECT_EQ(seen[4].toNumber(), 7);
}
