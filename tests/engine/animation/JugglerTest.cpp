/*
 * Checks the engine's frame-stepped animation types, Tween, DelayedCall and Juggler, by calling
 * advanceTime by hand with chosen step lengths. Tweens and delayed calls are stepped on their own
 * to check delays, repeats, reversing, rounding and pooling. The Juggler tests use Probe to record
 * each step handed out and check adding, removing and purging during a step, the tween shortcut's
 * property map, follow-up tweens, and which juggler pools the objects it made. One fixture test
 * runs the library's ticker beside an unadvanced juggler to show that the two clocks are
 * independent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/DelayedCall.h"
#include "engine/animation/Juggler.h"
#include "engine/animation/Linear.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Tween.h"
#include "engine/animation/Vars.h"
#include "engine/scene/Event.h"
#include "platform/Errors.h"
#include "tests/engine/animation/MotionFixture.h"

using namespace engine::animation;
using engine::events::Event;
using platform::Variant;
using platform::VariantArray;
using platform::VariantMap;

namespace {

// The callback holds n by reference, so the counter must outlive every step that can fire it.
platform::VariantFunction counter(int& n) {
  return platform::VariantFunction([&n](const VariantArray&) {
    ++n;
    return Variant();
  });
}

// Records each step it is given; may run an action inside its step.
struct Probe : IAnimatable {
  // Every step length handed to this probe, in the order received.
  std::vector<double> steps;
  // Runs after the step is recorded, letting a test change the juggler in the middle of its step.
  std::function<void()> action;
  void advanceTime(double time) override {
    steps.push_back(time);
    if (action) action();
  }
};

}  // namespace

// The first two 0.25 s steps use up the 0.5 s delay exactly, yet x stays 0 and onStart has not
// fired. The third step puts the tween 0.25 s in, so x = 25.
TEST(Tween, DelayThenStartAtTheThirdQuarterStep) {
  auto s = TestSprite::make(0);
  auto t = Tween::create(s, 1.0);
  t->animate("x", 100);
  t->setDelay(0.5);
  int started = 0;
  t->setOnStart(counter(started));
  t->advanceTime(0.25);
  t->advanceTime(0.25);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(started, 0);
  t->advanceTime(0.25);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(s->x(), 25);
  EXPECT_EQ(t->progress(), 0.25);
}

// With a repeat count of 0 the tween keeps cycling: a 2.5 s step on a 1 s tween runs two whole
// cycles and stops 0.5 s into the third, at x = 50.
TEST(Tween, LongStepRunsWholeCyclesAndStopsMidway) {
  auto s = TestSprite::make(0);
  auto t = Tween::create(s, 1.0);
  t->animate("x", 100);
  t->setRepeatCount(0);
  int repeats = 0;
  t->setOnRepeat(counter(repeats));
  t->advanceTime(2.5);
  EXPECT_EQ(repeats, 2);
  EXPECT_EQ(t->currentTime(), 0.5);
  EXPECT_EQ(s->x(), 50);
}

TEST(Tween, TinyIntervalWithALongStepLoopsWithoutDeepRecursion) {
  auto s = TestSprite::make(0);
  auto t = Tween::create(s, 0.0001);
  t->animate("x", 1);
  t->setRepeatCount(0);
  int repeats = 0;
  t->setOnRepeat(counter(repeats));
  t->advanceTime(5.0);  // 50,000 cycles in one step
  // The tolerance of one allows for rounding in how many 0.0001 s cycles fit into 5 s.
  EXPECT_NEAR(repeats, 50000, 1);
}

// The transition is given by name as a Variant string.
TEST(Tween, ReverseRepeatsPlayBackwardsAndEndAtTheStart) {
  auto s = TestSprite::make(10);
  auto t = Tween::create(s, 1.0, Variant("linear"));
  t->animate("x", 20);
  t->setReverse(true);
  t->setRepeatCount(2);
  // The first cycle runs forward from 10 to 20; the second plays backwards, so 0.25 s into it x =
  // 20 - 10 × 0.25 = 17.5 and at its end x is back at 10.
  t->advanceTime(1.0);
  EXPECT_EQ(s->x(), 20);
  t->advanceTime(0.25);
  EXPECT_EQ(s->x(), 17.5);
  t->advanceTime(0.75);
  EXPECT_EQ(s->x(), 10);
  EXPECT_TRUE(t->isComplete());
}

TEST(Tween, RoundToIntRoundsHalvesUp) {
  // Halfway from -5 or 5 towards 0 gives -2.5 and 2.5; rounding half up turns these into -2 and 3,
  // whereas std::round would give -3 for -2.5.
  for (auto [from, expected] : {std::pair{-5.0, -2.0}, std::pair{5.0, 3.0}}) {
    auto s = TestSprite::make(from);
    auto t = Tween::create(s, 1.0);
    t->animate("x", 0);
    t->setRoundToInt(true);
    t->advanceTime(0.5);  // exactly -2.5 and 2.5
    EXPECT_EQ(s->x(), expected) << from;
  }
  // Values just below a half, and whole numbers too large for a fraction, stay where they belong.
  for (double v : {0.49999999999999994, -0.5000000000000001, 4503599627370497.0}) {
    auto s = TestSprite::make(v);
    auto t = Tween::create(s, 1.0);
    // The tween runs from v to v, so the value written is v at any time, and only the rounding
    // decides the result.
    t->animate("x", v);
    t->setRoundToInt(true);
    t->advanceTime(0.5);
    EXPECT_EQ(s->x(), v == 4503599627370497.0 ? v : std::round(v)) << v;
  }
}

TEST(Tween, StartValueIsReadAtTheFirstUpdateAndZeroStepsDoNothing) {
  auto s = TestSprite::make(0);
  auto t = Tween::create(s, 1.0);
  // moveTo animates x towards 100 and y towards 50.
  t->moveTo(100, 50);
  int updates = 0;
  t->setOnUpdate(counter(updates));
  // This change happens before the first update, so it becomes x's start value.
  s->setX(50);
  // A zero step fires no onUpdate.
  t->advanceTime(0);
  EXPECT_EQ(updates, 0);
  t->advanceTime(0.5);
  // Halfway: x = 50 + (100 - 50) × 0.5 = 75 and y = 0 + 50 × 0.5 = 25.
  EXPECT_EQ(s->x(), 75);
  EXPECT_EQ(s->y(), 25);
  t->advanceTime(0.5);
  int after = updates;
  // Once the tween is complete, further steps fire no updates.
  t->advanceTime(1);
  EXPECT_EQ(updates, after);
  EXPECT_EQ(t->getEndValue("y"), 50);
  // Asking for the end value of a property the tween does not animate throws.
  EXPECT_THROW(t->getEndValue("alpha"), platform::ArgumentError);
}

TEST(Tween, TransitionErrorsAndMissingProperties) {
  auto s = TestSprite::make();
  try {
    Tween::create(s, 1, Variant("wobble"));
    FAIL();
  } catch (const platform::ArgumentError& e) {
    // The message text, including its spelling, is matched exactly.
    EXPECT_EQ(e.message(), "Invalid transiton: wobble");
  }
  // A number is not accepted as a transition.
  EXPECT_THROW(Tween::create(s, 1, Variant(3)), platform::ArgumentError);
  auto t = Tween::create(s, 1);
  t->animate("nope", 1);  // accepted; fails only when first updated
  EXPECT_THROW(t->advanceTime(0.1), platform::ArgumentError);
  // A function transition reports its name as "custom".
  auto custom = Tween::create(s, 1, [](double r) { return r * r; });
  EXPECT_EQ(custom->transition(), "custom");
}

TEST(Tween, PoolResetClearsTheFollowUpAndCompletionTakesNoSurplus) {
  auto s = TestSprite::make(0);
  auto next = Tween::create(s, 1);
  auto t = Tween::fromPool(s, 1.0);
  t->setNextTween(next);
  // Returning the tween to the pool clears its follow-up tween.
  Tween::toPool(t);
  EXPECT_EQ(t->nextTween(), nullptr);
  auto again = Tween::fromPool(s, 1.0);
  // The next fromPool hands back the very object that was just pooled.
  EXPECT_EQ(again, t);
  EXPECT_EQ(again->nextTween(), nullptr);

  // A completion callback that takes the same object from the pool: the old step's rest must not
  // advance the reused tween.
  auto reused = std::make_shared<std::shared_ptr<Tween>>();
  auto other = TestSprite::make(0);
  again->animate("x", 10);
  again->setOnComplete(platform::VariantFunction([&, reused](const VariantArray&) {
    Tween::toPool(again);
    *reused = Tween::fromPool(other, 1.0);
    (*reused)->animate("x", 100);
    return Variant();
  }));
  // The 1.5 s step completes the 1 s tween at x = 10. The leftover 0.5 s is not applied to the
  // reused object, which stays at time 0 with its new target untouched.
  again->advanceTime(1.5);
  EXPECT_EQ(s->x(), 10);
  EXPECT_EQ(*reused, again);
  EXPECT_EQ((*reused)->currentTime(), 0);
  EXPECT_EQ(other->x(), 0);
}

TEST(DelayedCall, RepeatsAndCompletes) {
  int calls = 0;
  auto forever = DelayedCall::create(counter(calls), 1.0);
  // A repeat count of 0 repeats without end: 2.5 s of 1 s intervals gives two calls and leaves 0.5
  // s in the current one.
  forever->setRepeatCount(0);
  forever->advanceTime(2.5);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(forever->currentTime(), 0.5);

  calls = 0;
  auto once = DelayedCall::create(counter(calls), 0.5);
  // A single call fires on the step that reaches its delay exactly, then the object completes and
  // further steps do nothing.
  once->advanceTime(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(once->isComplete());
  once->advanceTime(1);
  EXPECT_EQ(calls, 1);

  calls = 0;
  auto tiny = DelayedCall::create(counter(calls), 0);
  tiny->setRepeatCount(0);
  // 20,000 calls in 2 s means a zero delay is run as cycles of about 0.0001 s; the tolerance
  // allows for rounding.
  tiny->advanceTime(2.0);  // 20,000 cycles in a loop
  EXPECT_NEAR(calls, 20000, 1);

  auto counted = DelayedCall::create(counter(calls), 1.0);
  counted->setRepeatCount(3);
  counted->advanceTime(1);
  // One firing lowers the repeat count from 3 to 2.
  EXPECT_EQ(counted->repeatCount(), 2);
}

TEST(Juggler, StepsReachEveryoneAndElapsedTimeGrows) {
  Juggler j;
  auto a = std::make_shared<Probe>(), b = std::make_shared<Probe>();
  // An empty juggler still adds the step to its elapsed time.
  j.advanceTime(0.5);
  EXPECT_EQ(j.elapsedTime(), 0.5);
  j.add(a);
  // Adding the same object twice keeps only one entry, so a gets a single step.
  j.add(a);
  j.add(b);
  // A zero step is still handed to every member.
  j.advanceTime(0);
  EXPECT_EQ(a->steps, std::vector<double>{0});
  EXPECT_EQ(b->steps.size(), 1u);
}

TEST(Juggler, ChangesDuringAStep) {
  Juggler j;
  auto a = std::make_shared<Probe>(), b = std::make_shared<Probe>(), c = std::make_shared<Probe>();
  auto late = std::make_shared<Probe>();
  j.add(a);
  j.add(b);
  j.add(c);
  a->action = [&] {
    // From the second step on, a's action is gone, so these changes happen only once.
    j.remove(b.get());  // before its turn: not advanced
    j.add(late);        // advanced from the next step on
    a->action = nullptr;
  };
  // In the first step b was removed before its turn and late was added during the step; only c was
  // advanced after a.
  j.advanceTime(1);
  EXPECT_TRUE(b->steps.empty());
  EXPECT_TRUE(late->steps.empty());
  EXPECT_EQ(c->steps.size(), 1u);
  j.advanceTime(1);
  EXPECT_EQ(late->steps.size(), 1u);
  EXPECT_FALSE(j.contains(b.get()));

  // a has had two steps so far; removed and added again, it gets a third.
  j.remove(a.get());
  j.add(a);  // re-added: appended at the end
  j.advanceTime(1);
  EXPECT_EQ(a->steps.size(), 3u);

  // purge empties the list, so later steps reach no probe and c keeps its three.
  j.purge();
  EXPECT_FALSE(j.contains(a.get()));
  j.advanceTime(1);
  EXPECT_EQ(c->steps.size(), 3u);
}

TEST(Juggler, TweenShortcutWithDelayRepeatAndCallbacks) {
  Juggler j;
  auto s = TestSprite::make(0);
  int done = 0;
  // The property map mixes an end value with the settings delay, repeatCount and onComplete.
  VariantMap props{{"x", 100}, {"delay", 0.5}, {"repeatCount", 2}, {"onComplete", Variant(counter(done))}};
  auto t = j.tween(s, 1.0, props);
  EXPECT_TRUE(j.containsTweens(s));
  // The first 0.5 s is all delay, so x stays 0; the next 0.5 s is halfway through the first cycle.
  j.advanceTime(0.5);
  EXPECT_EQ(s->x(), 0);
  j.advanceTime(0.5);
  EXPECT_EQ(s->x(), 50);
  // 1.5 s more finishes the first cycle (0.5 s) and all of the second (1 s); onComplete fires
  // once, at x = 100.
  j.advanceTime(1.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s->x(), 100);
  EXPECT_FALSE(j.containsTweens(s));
  // A pooled tween has its target cleared.
  EXPECT_EQ(t->target().isNull(), true);  // back in the pool

  // An unknown property and the read-only isComplete are rejected, as is a null target. Checking
  // or removing tweens of null is allowed and does nothing.
  EXPECT_THROW(j.tween(s, 1, VariantMap{{"nope", 1}}), platform::ArgumentError);
  EXPECT_THROW(j.tween(s, 1, VariantMap{{"isComplete", true}}), platform::Error);
  EXPECT_THROW(j.tween(nullptr, 1, VariantMap{{"x", 1}}), platform::Error);
  EXPECT_FALSE(j.containsTweens(nullptr));
  j.removeTweens(nullptr);
}

TEST(Juggler, NextTweenFollowsOnTheSameJuggler) {
  Juggler j;
  auto s = TestSprite::make(0);
  auto next = Tween::create(s, 1.0);
  next->animate("y", 10);
  // When t completes, its follow-up is added to the same juggler.
  auto t = j.tween(s, 0.5, VariantMap{{"x", 1}, {"nextTween", Variant(next)}});
  j.advanceTime(0.5);
  EXPECT_TRUE(j.contains(next.get()));
  EXPECT_EQ(s->y(), 0);
  // The next 0.5 s is halfway through next's 1 s run on y, so y = 5.
  j.advanceTime(0.5);
  EXPECT_EQ(s->y(), 5);
  // The pooled tween let go of its follow-up.
  EXPECT_EQ(t->nextTween(), nullptr);
}

TEST(Juggler, DelayedAndRepeatedCalls) {
  Juggler j;
  int calls = 0;
  auto args = std::make_shared<VariantArray>(VariantArray{1, 2});
  VariantArray seen;
  auto call = platform::VariantFunction([&](const VariantArray& a) {
    ++calls;
    seen = a;
    return Variant();
  });
  // A null function makes no delayed call and returns null.
  EXPECT_EQ(j.delayCall(nullptr, 1), nullptr);
  j.delayCall(call, 0.5, args);
  j.advanceTime(0.25);
  EXPECT_EQ(calls, 0);
  j.advanceTime(0.25);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.size(), 2u);

  calls = 0;
  std::vector<bool> containedAtRun;
  std::shared_ptr<IAnimatable> repeated;
  auto probe = platform::VariantFunction([&](const VariantArray&) {
    ++calls;
    containedAtRun.push_back(j.contains(repeated.get()));
    return Variant();
  });
  // repeated is assigned only after repeatCall returns, which is before any step runs the probe.
  repeated = j.repeatCall(probe, 0.1, 3);
  j.advanceTime(0.1);
  j.advanceTime(0.1);
  j.advanceTime(0.1);
  j.advanceTime(0.1);
  EXPECT_EQ(calls, 3);
  // The third run comes after the "removeFromJuggler" dispatch.
  EXPECT_EQ(containedAtRun, (std::vector<bool>{true, true, false}));
}

// Tweens removed by removeTweens are neither run nor returned to the pool.
TEST(Juggler, RemovedTweensAreNotPooled) {
  Juggler j;
  auto s = TestSprite::make(0);
  auto t = j.tween(s, 1, VariantMap{{"x", 1}});
  std::size_t pooled = Tween::poolSize();
  j.removeTweens(s);
  EXPECT_FALSE(j.contains(t.get()));
  // A 2 s step would have finished the 1 s tween, yet x stays 0 and the pool size is unchanged.
  j.advanceTime(2);
  EXPECT_EQ(Tween::poolSize(), pooled);
  EXPECT_EQ(s->x(), 0);
}

TEST(Juggler, PooledObjectsOutliveTheJugglerThatMadeThem) {
  auto s = TestSprite::make(0);
  int calls = 0;
  auto made = std::make_unique<Juggler>();
  auto tween = made->tween(s, 1, VariantMap{{"x", 10}});
  auto call = made->delayCall(counter(calls), 1);
  made->remove(tween.get());  // dropped, not pooled
  // Destroying the juggler that created them takes the tween and delayed call out of its hands.
  made.reset();               // the delayed call still in its list goes with it

  Juggler other;
  std::size_t tweensPooled = Tween::poolSize(), callsPooled = DelayedCall::poolSize();
  other.add(tween);
  other.add(call);
  // The second juggler runs both to their end and then drops them, but does not pool objects it
  // did not create.
  other.advanceTime(1);
  EXPECT_EQ(s->x(), 10);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(other.contains(tween.get()));
  EXPECT_FALSE(other.contains(call.get()));
  // Nobody is left to pool them.
  EXPECT_EQ(Tween::poolSize(), tweensPooled);
  EXPECT_EQ(DelayedCall::poolSize(), callsPooled);
}

// End values that are not numbers are tweened towards 0: the string "80" and the bool true bring x
// and y from 50 to 0. Only the number 1 for alpha reaches its own value.
TEST(Juggler, TweenShortcutTakesOnlyNumbersAsEndValues) {
  Juggler j;
  auto s = TestSprite::make(50);
  s->setY(50);
  s->setAlpha(0.5);
  j.tween(s, 1, VariantMap{{"x", "80"}, {"y", true}, {"alpha", 1}});
  j.advanceTime(1);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(s->y(), 0);
  EXPECT_EQ(s->alpha(), 1);
}

// The library's ticker runs on its own: a stopped engine host (a juggler nobody advances) does not
// hold back tweens of the library.
class TwoClocksTest : public MotionFixture {};

// Four 250 ms frames finish the library's 1 s tween and fire its onComplete, while the juggler's
// tween stays at 0 until the juggler is stepped.
TEST_F(TwoClocksTest, LibraryTweensRunWhileTheJugglerStands) {
  Juggler hostJuggler;
  auto a = TestSprite::make(0), b = TestSprite::make(0);
  hostJuggler.tween(a, 1, VariantMap{{"x", 100}});
  bool faded = false;
  engine::motion::Motion::to(b, 1, engine::motion::Vars().set("x", 100).ease(engine::motion::Linear::easeNone).onComplete([&] {
    faded = true;
  }));
  frames(4, 250);  // the host is stopped: its juggler is not advanced
  EXPECT_EQ(a->x(), 0);
  EXPECT_EQ(b->x(), 100);
  EXPECT_TRUE(faded);
  hostJuggler.advanceTime(0.5);
  EXPECT_EQ(a->x(), 50);
}

// A fixed-seed generator drives 20,000 random adds and removes over 600 probes, with a step every
// 97 rounds, while in mirrors the expected membership.
TEST(Juggler, SlotIndexAgreesWithTheListUnderChurn) {
  Juggler j;
  std::vector<std::shared_ptr<Probe>> probes;
  for (int i = 0; i < 600; ++i) probes.push_back(std::make_shared<Probe>());
  std::vector<bool> in(probes.size(), false);
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20000; ++round) {
    // Shifting out the low bits before taking the modulus avoids this generator's weakly random
    // low bits.
    std::size_t k = (next() >> 8) % probes.size();
    // One bit of a fresh value picks between adding and removing.
    if (next() & 0x100) {
      j.add(probes[k]);
      in[k] = true;
    } else {
      j.remove(probes[k].get());
      in[k] = false;
    }
    if (round % 97 == 0) j.advanceTime(0.01);
  }
  for (std::size_t k = 0; k < probes.size(); ++k) EXPECT_EQ(j.contains(probes[k].get()), in[k]) << k;
  j.advanceTime(0.01);
  // Every probe still in the juggler must have been reached by the last step.
  for (std::size_t k = 0; k < probes.size(); ++k) {
    if (in[k]) {
      EXPECT_FALSE(probes[k]->steps.empty()) << k;
    }
  }
}
