/*
 * Checks the named easing curves in Transitions. Every listed name starts at exactly 0 and ends at
 * exactly 1, except the back curves, which may land within rounding error. The tests also
 * spot-check known values, show that registration replaces later lookups without changing
 * functions already fetched, show that unknown names yield an empty function, and confirm the
 * class cannot be instantiated.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Transitions.h"
#include "engine/scene/AbstractClassError.h"

using engine::animation::Transitions;

TEST(Transitions, DefaultsRunFromZeroToOne) {
  for (const std::string* name :
       {&Transitions::LINEAR, &Transitions::EASE_IN, &Transitions::EASE_OUT, &Transitions::EASE_IN_OUT,
        &Transitions::EASE_OUT_IN, &Transitions::EASE_IN_OUT_BACK, &Transitions::EASE_IN_ELASTIC,
        &Transitions::EASE_OUT_ELASTIC, &Transitions::EASE_IN_OUT_ELASTIC, &Transitions::EASE_OUT_IN_ELASTIC,
        &Transitions::EASE_IN_BOUNCE, &Transitions::EASE_OUT_BOUNCE, &Transitions::EASE_IN_OUT_BOUNCE,
        &Transitions::EASE_OUT_IN_BOUNCE}) {
    auto f = Transitions::getTransition(*name);
    ASSERT_TRUE(f) << *name;
    EXPECT_EQ(f(0), 0) << *name;
    EXPECT_EQ(f(1), 1) << *name;
  }
  // The back curves miss their ends by a few units in the last place.
  EXPECT_LT(Transitions::getTransition("easeInBack")(1), 1);
  // easeInBack(1) is just below 1, within 3e-16.
  EXPECT_NEAR(Transitions::getTransition("easeInBack")(1), 1, 3e-16);
  EXPECT_EQ(Transitions::getTransition("easeInBack")(0), 0);
  EXPECT_NEAR(Transitions::getTransition("easeOutBack")(0), 0, 1e-15);
  EXPECT_EQ(Transitions::getTransition("easeOutBack")(1), 1);
}

TEST(Transitions, KnownValues) {
  EXPECT_NEAR(Transitions::getTransition("easeOutBack")(0.5), 1.0877, 1e-4);
  EXPECT_NEAR(Transitions::getTransition("easeInBack")(0.5), -0.0877, 1e-4);
  // easeInOut is exact at these points: 0.25 maps to 1/16 and 0.5 maps to 0.5.
  EXPECT_EQ(Transitions::getTransition("easeInOut")(0.25), 1.0 / 16);
  EXPECT_EQ(Transitions::getTransition("easeInOut")(0.5), 0.5);
  EXPECT_NEAR(Transitions::getTransition("easeOutBounce")(0.5), 0.765625, 1e-12);
  // easeInBounce(0.5) is expected to equal 1 - easeOutBounce(0.5), that is 1 - 0.765625.
  EXPECT_NEAR(Transitions::getTransition("easeInBounce")(0.5), 1 - 0.765625, 1e-12);
  EXPECT_FALSE(Transitions::getTransition("nope"));
}

TEST(Transitions, RegisterReplacesForLaterLookups) {
  auto old = Transitions::getTransition("easeIn");
  // A fetched function is a copy: old still maps 0.5 to 0.125 after the name is replaced. The
  // original is restored next, so other tests see the usual easeIn.
  Transitions::registerTransition("easeIn", [](double r) { return r / 2; });
  EXPECT_EQ(Transitions::getTransition("easeIn")(1), 0.5);
  EXPECT_EQ(old(0.5), 0.125);  // holders of the old curve keep it
  Transitions::registerTransition("easeIn", old);
  Transitions::registerTransition("step", [](double r) { return r < 1 ? 0.0 : 1.0; });
  EXPECT_EQ(Transitions::getTransition("step")(0.5), 0);
}

TEST(Transitions, IsNotConstructible) {
  try {
    // Construction throws AbstractClassError, so reaching FAIL means the guard did not fire.
    Transitions t;
    FAIL();
  } catch (const engine::errors::AbstractClassError& e) {
    EXPECT_EQ(e.message(), "Cannot instantiate abstract class");
  }
}
