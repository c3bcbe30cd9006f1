/*
 * Checks the Motion tween API on the fixture's fake clock. Each test builds tweens with to, from,
 * fromTo, set or delayedCall, runs frames of chosen length, and reads back the target and the
 * callback counters. The tests cover when start values are read, delays, relative end values, and
 * overwrite modes between tweens of one target. They also cover killing by target, predicate or
 * property, the target registry and its sweep, and ease parameters. The rest covers errors, map
 * targets with method properties, and callbacks that kill tweens, drop targets or re-render their
 * own tween mid-frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Back.h"
#include "engine/animation/Linear.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/scene/Sprite.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "tests/engine/animation/MotionFixture.h"

using namespace engine::motion;
using platform::Variant;
using platform::VariantArray;

namespace {

// A linear ease makes frame fractions map directly to value fractions, e.g. halfway through gives
// half the change.
Vars linear() { return Vars().ease(Linear::easeNone); }

// Counts calls and keeps the last arguments. The callback captures this, so the Counter must
// outlive any tween that can still fire it.
struct Counter {
  int calls = 0;
  VariantArray lastArgs;
  platform::VariantFunction fn() {
    return platform::VariantFunction([this](const VariantArray& args) {
      ++calls;
      lastArgs = args;
      return Variant();
    });
  }
};

}  // namespace

class MotionTest : public MotionFixture {};

TEST_F(MotionTest, ToReadsStartValuesAtItsFirstRenderAndCompletesOnce) {
  auto s = TestSprite::make(0);
  Counter done;
  Motion::to(s, 1, linear().set("x", 100).onComplete(done.fn()));
  s->setX(20);  // changed before the first frame: the tween starts from here
  frame(250);
  // Starting from 20, after 0.25 s x = 20 + 80 × 0.25 = 40, and after 0.75 s it is 80.
  EXPECT_DOUBLE_EQ(s->x(), 40);
  frames(2, 250);
  EXPECT_DOUBLE_EQ(s->x(), 80);
  EXPECT_EQ(done.calls, 0);
  frame(250);
  EXPECT_EQ(s->x(), 100);
  EXPECT_EQ(done.calls, 1);
  // Frames after the end do not fire onComplete again.
  frames(3, 250);
  EXPECT_EQ(done.calls, 1);
}

TEST_F(MotionTest, DefaultEaseIsQuadraticOut) {
  auto s = TestSprite::make(0);
  Motion::to(s, 1, Vars().set("x", 100));
  frame(500);
  // The default ease at half time is 1 - 0.5² = 0.75, so x = 75.
  EXPECT_DOUBLE_EQ(s->x(), 75);
}

TEST_F(MotionTest, DelayWaitsThenStartsWithOnStart) {
  auto s = TestSprite::make(0);
  Counter started;
  Motion::to(s, 1, linear().set("x", 100).delay(0.5).onStart(started.fn()));
  // At exactly 0.5 s the delay has just run out, but onStart has not fired and x is still 0.
  frames(2, 250);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(started.calls, 0);
  frame(250);
  EXPECT_EQ(started.calls, 1);
  // One frame later the tween is 0.25 s in, so x = 25.
  EXPECT_DOUBLE_EQ(s->x(), 25);
}

TEST_F(MotionTest, RelativeAndChangeValues) {
  struct Case {
    Variant end;
    double expected;
  };
  // From 100: "+=40" gives 140 and "-=40" gives 60, while "*=40" leaves 100. The string "100" is
  // added as a change, giving 200; true adds 1, giving 101; null leaves 100.
  for (const Case& c : {Case{"+=40", 140}, Case{"-=40", 60}, Case{"*=40", 100}, Case{"100", 200}, Case{true, 101},
                        Case{Variant(nullptr), 100}}) {
    auto s = TestSprite::make(100);
    Motion::to(s, 0.5, Vars().set("x", c.end));
    // 0.75 s of frames is past the 0.5 s duration, so each case ends at its final value.
    frames(3, 250);
    EXPECT_DOUBLE_EQ(s->x(), c.expected) << c.end.toString();
  }
}

TEST_F(MotionTest, FromShowsTheGivenValuesAtOnceAndReturns) {
  auto s = TestSprite::make();
  Motion::from(s, 1, linear().set("alpha", 0));
  // from writes the given alpha of 0 at once, then tweens back to the sprite's own value of 1.
  EXPECT_EQ(s->alpha(), 0);
  frame(500);
  EXPECT_DOUBLE_EQ(s->alpha(), 0.5);
  frame(500);
  EXPECT_EQ(s->alpha(), 1);
}

TEST_F(MotionTest, FromToSetsTheStartAtOnce) {
  auto s = TestSprite::make(50);
  Motion::fromTo(s, 1, Vars().set("x", 0), linear().set("x", 10));
  // fromTo writes the start of 0 over the current 50 before returning.
  EXPECT_EQ(s->x(), 0);
  frame(500);
  EXPECT_DOUBLE_EQ(s->x(), 5);
  frame(500);
  EXPECT_EQ(s->x(), 10);
}

TEST_F(MotionTest, SetAppliesAndFiresEverythingBeforeReturning) {
  auto s = TestSprite::make();
  std::string order;
  auto t = Motion::set(s, Vars()
                              .set("x", 5)
                              .onStart([&] { order += "s"; })
                              .onUpdate([&] { order += "u"; })
                              .onComplete([&] { order += "c"; }));
  // A zero-duration set writes the value and fires onStart, onUpdate and onComplete, in that
  // order, before returning, and is already marked for collection.
  EXPECT_EQ(s->x(), 5);
  EXPECT_EQ(order, "suc");
  EXPECT_TRUE(t->_gc);
}

TEST_F(MotionTest, DelayedCallRunsOnceWithItsParametersAndCanBeKilled) {
  Counter c;
  auto fn = c.fn();
  Motion::delayedCall(0.5, fn, Variant::array({1, 2}));
  frame(250);
  EXPECT_EQ(c.calls, 0);
  frame(250);
  // The call fires on the frame that reaches 0.5 s, receives 1 and 2 as its parameters, and never
  // fires again.
  ASSERT_EQ(c.calls, 1);
  EXPECT_EQ(c.lastArgs[0].toNumber(), 1);
  EXPECT_EQ(c.lastArgs[1].toNumber(), 2);
  frames(4, 250);
  EXPECT_EQ(c.calls, 1);

  Counter killed;
  auto other = killed.fn();
  Motion::delayedCall(0.5, other);
  frame(250);
  // The delayed call is killed by the identity of its function, halfway through its delay.
  Motion::killDelayedCallsTo(other);
  frames(4, 250);
  EXPECT_EQ(killed.calls, 0);
}

TEST_F(MotionTest, ZeroDurationWithDelayOnlyWaitsThenCompletes) {
  auto s = TestSprite::make();
  Counter done;
  // With zero duration the delay alone sets the timing: the value appears and onComplete fires
  // together at 0.5 s.
  Motion::to(s, 0, Vars().set("x", 9).delay(0.5).onComplete(done.fn()));
  frame(250);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(done.calls, 0);
  frame(250);
  EXPECT_EQ(s->x(), 9);
  EXPECT_EQ(done.calls, 1);
}

TEST_F(MotionTest, AutoOverwriteTakesOnlyTheSharedProperty) {
  auto s = TestSprite::make(0);
  auto both = Motion::to(s, 2, linear().set("x", 100).set("alpha", 0));
  auto onlyX = Motion::to(TestSprite::make(), 1, Vars());  // unrelated target stays untouched
  frames(2, 250);
  // After 0.5 s a second tween on x arrives; automatic overwrite takes x from the first tween but
  // leaves it alpha.
  auto second = Motion::to(s, 1, linear().set("x", -50));
  frame(250);
  EXPECT_FALSE(both->_gc);  // still owns alpha
  double x = s->x();
  frame(250);
  EXPECT_LT(s->x(), x);  // x now follows the second tween
  frames(5, 250);
  // 1.75 s after the second tween was created it has finished at -50, and at 2.25 s in total the
  // first tween has taken alpha to 0.
  EXPECT_EQ(s->x(), -50);
  EXPECT_EQ(s->alpha(), 0);  // alpha ran on to its end
  (void)onlyX;
  (void)second;
}

TEST_F(MotionTest, AutoOverwriteDisablesATweenLeftWithoutProperties) {
  auto s = TestSprite::make(0);
  auto first = Motion::to(s, 2, linear().set("x", 100));
  frame(250);
  // The second tween takes the only property the first animates, leaving it with nothing, so the
  // first is disabled.
  Motion::to(s, 1, linear().set("x", 0));
  frame(250);
  EXPECT_TRUE(first->_gc);
}

TEST_F(MotionTest, SameFrameAutoTweensTheLaterWins) {
  auto s = TestSprite::make(0);
  auto first = Motion::to(s, 1, linear().set("x", 100));
  Motion::to(s, 1, linear().set("x", -100));
  frame(500);
  // Both tweens start in the same frame; the first renders before the second, so the second both
  // overwrites it and reads its start from the first's write.
  EXPECT_TRUE(first->_gc);
  // The later one started from what the earlier wrote in that render (50): 50 - 150 / 2.
  EXPECT_DOUBLE_EQ(s->x(), -25);
}

TEST_F(MotionTest, OverwriteModes) {
  {  // "none" and unknown names: both write, the later in the root's list wins
    // An unknown mode name behaves like "none": neither tween is disabled.
    for (const char* mode : {"none", "bogus"}) {
      auto s = TestSprite::make(0);
      auto a = Motion::to(s, 1, linear().set("x", 100).overwrite(mode));
      auto b = Motion::to(s, 1, linear().set("x", 200).overwrite(mode));
      frame(500);
      EXPECT_FALSE(a->_gc) << mode;
      // b starts from a's write in the same render (50): 50 + 150 / 2.
      EXPECT_DOUBLE_EQ(s->x(), 125) << mode;
      frame(500);
      EXPECT_EQ(s->x(), 200) << mode;
    }
  }
  {  // "all": at construction
    auto s = TestSprite::make(0);
    auto a = Motion::to(s, 1, linear().set("alpha", 0));
    // "all" disables every existing tween of the target as soon as b is constructed, even one
    // animating a different property.
    auto b = Motion::to(s, 1, linear().set("x", 10).overwrite("all"));
    EXPECT_TRUE(a->_gc);
    EXPECT_FALSE(b->_gc);
  }
  {  // "concurrent": the overlapping tween goes whole, at first render
    auto s = TestSprite::make(0);
    auto a = Motion::to(s, 1, linear().set("alpha", 0));
    frame(250);
    // "concurrent" disables a as a whole at b's first render, although they share no property.
    auto b = Motion::to(s, 1, linear().set("x", 10).overwrite("concurrent"));
    EXPECT_FALSE(a->_gc);
    frame(250);
    EXPECT_TRUE(a->_gc);
  }
  {  // "preexisting": only tweens registered before
    auto s = TestSprite::make(0);
    auto a = Motion::to(s, 1, linear().set("alpha", 0));
    // "preexisting" disables only tweens created before b; c comes later and survives.
    auto b = Motion::to(s, 1, linear().set("x", 10).overwrite("preexisting"));
    auto c = Motion::to(s, 1, linear().set("y", 10).overwrite("none"));
    frame(250);
    EXPECT_TRUE(a->_gc);
    EXPECT_FALSE(c->_gc);
  }
}

TEST_F(MotionTest, KillTweensOfStopsEverythingWithoutCallbacks) {
  auto s = TestSprite::make(0);
  Counter done;
  Motion::to(s, 1, Vars().set("x", 100).onComplete(done.fn()));
  // Killed before any frame, the tween never writes and no callback fires.
  Motion::killTweensOf(s);
  frames(6, 250);
  EXPECT_EQ(s->x(), 0);

  Motion::to(s, 1, linear().set("x", 100).onComplete(done.fn()));
  Motion::to(s, 1, linear().set("alpha", 0).delay(2).onComplete(done.fn()));
  frame(500);
  // At 0.5 s x is mid-way at 50, and the delayed alpha tween has not started; killing both freezes
  // x, keeps alpha at 1, and fires no onComplete.
  Motion::killTweensOf(s);
  frames(20, 250);
  EXPECT_DOUBLE_EQ(s->x(), 50);
  EXPECT_EQ(s->alpha(), 1);
  EXPECT_EQ(done.calls, 0);
  EXPECT_TRUE(Motion::getTweensOf(s).empty());
}

TEST_F(MotionTest, KillTweensWhereStopsTheAcceptedTargetsEvenFromTheirOwnCompletion) {
  auto a = TestSprite::make(0), b = TestSprite::make(0), c = TestSprite::make(0);
  Counter done;
  // a's completion kills a (itself), b's unfinished tween and a fresh tween of a.
  Motion::to(a, 0.5, linear().set("x", 100).onComplete(Vars::callback([&] {
    Motion::to(a, 1, linear().set("y", 100).onComplete(done.fn()));
    Motion::killTweensWhere([&](const Variant& target) {
      return target.reference() == a || target.reference() == b;
    });
  })));
  Motion::to(b, 1, linear().set("x", 100).onComplete(done.fn()));
  Motion::to(c, 1, linear().set("x", 100).onComplete(done.fn()));
  frame(500);
  EXPECT_EQ(a->x(), 100);
  frames(4, 250);
  EXPECT_EQ(a->y(), 0);
  // b comes after a in the same frame, so it is killed before writing anything.
  EXPECT_EQ(b->x(), 0) << "killed before its render of that frame";
  EXPECT_EQ(c->x(), 100);
  EXPECT_EQ(done.calls, 1) << "only c completes";
}

TEST_F(MotionTest, ReleaseKilledTweensLetsGoOfTheirTargetsAtOnce) {
  std::weak_ptr<TestSprite> killed, running;
  {
    auto a = TestSprite::make(0), b = TestSprite::make(0);
    killed = a;
    running = b;
    Motion::to(a, 1, Vars().set("x", 100));
    Motion::to(b, 1, Vars().set("x", 100));
    Motion::killTweensOf(a);
  }
  // The registry still refers to the killed tween's target, keeping it alive until
  // releaseKilledTweens runs.
  EXPECT_FALSE(killed.expired()) << "the registry holds it until its sweep";
  Motion::releaseKilledTweens();
  EXPECT_TRUE(killed.expired());
  EXPECT_FALSE(running.expired());
  frame(1000);
  EXPECT_EQ(running.lock()->x(), 100);
}

TEST_F(MotionTest, KillTweensOfSomeProperties) {
  auto s = TestSprite::make(0);
  auto onlyX = Motion::to(s, 1, linear().set("x", 100));
  auto both = Motion::to(s, 1, linear().set("y", 100).set("alpha", 0).overwrite("none"));
  auto later = Motion::to(s, 1, linear().set("x", 50).set("scaleX", 2).delay(1).overwrite("none"));
  frame(500);
  // Killing x and alpha disables onlyX entirely, leaves both with y, and removes x from the
  // delayed tween before it begins.
  Motion::killTweensOf(s, Vars().set("x", true).set("alpha", true));
  EXPECT_TRUE(onlyX->_gc);
  EXPECT_FALSE(both->_gc);
  frames(8, 250);
  // At 2.5 s x is still the 50 that onlyX wrote, and alpha is frozen at its halfway value of 0.5.
  // y and scaleX still run to their ends.
  EXPECT_DOUBLE_EQ(s->x(), 50);  // the later tween skipped x
  EXPECT_DOUBLE_EQ(s->alpha(), 0.5);
  EXPECT_EQ(s->y(), 100);
  EXPECT_EQ(s->scaleX(), 2);
}

TEST_F(MotionTest, GetTweensOf) {
  auto a = TestSprite::make();
  auto b = TestSprite::make();
  auto shared = Motion::to(Variant::array({Variant(a), Variant(b)}), 1, Vars().set("x", 1).overwrite("none"));
  auto onlyA = Motion::to(a, 1, Vars().set("y", 1).overwrite("none"));
  auto delayed = Motion::to(b, 1, Vars().set("y", 1).delay(5).overwrite("none"));
  auto paused = Motion::to(b, 1, Vars().set("alpha", 0).paused().overwrite("none"));
  auto all = Motion::getTweensOf(Variant::array({Variant(a), Variant(b)}));
  // A tween on both targets is listed once, making four tweens in all, including the delayed and
  // the paused one.
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(std::count(all.begin(), all.end(), shared), 1);
  frame(100);
  // Asking for active tweens only leaves out those still in their delay and those paused.
  auto active = Motion::getTweensOf(b, true);
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0], shared);
  EXPECT_TRUE(Motion::getTweensOf(TestSprite::make()).empty());
  (void)onlyA;
  (void)delayed;
  (void)paused;
}

TEST_F(MotionTest, MultiTargetKillTakesOneTargetOnly) {
  auto a = TestSprite::make();
  auto b = TestSprite::make();
  auto t = Motion::to(Variant::array({Variant(a), Variant(b)}), 1, linear().set("x", 100));
  frame(500);
  // Killing one target of a multi-target tween drops only that target: a stays at 50 while b
  // reaches 100.
  Motion::killTweensOf(a);
  EXPECT_FALSE(t->_gc);
  frame(500);
  EXPECT_DOUBLE_EQ(a->x(), 50);
  EXPECT_EQ(b->x(), 100);
}

TEST_F(MotionTest, ReversedTweenFiresReverseCompleteAndLeavesTheRoot) {
  auto s = TestSprite::make(0);
  Counter back;
  auto t = Motion::to(s, 1, linear().set("x", 100).onReverseComplete(back.fn()));
  frame(500);
  // Reversed at 0.5 s, the tween runs back to 0 within the next 0.75 s of frames, fires
  // onReverseComplete once, and leaves the root.
  t->reverse();
  frames(3, 250);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(back.calls, 1);
  EXPECT_TRUE(t->_gc);
  EXPECT_EQ(t->timeline, nullptr);
}

TEST_F(MotionTest, EaseParamsConfigureABackEase) {
  auto s = TestSprite::make(0);
  Motion::to(s, 1, Vars().set("x", 1).ease(Back::easeOut).easeParams({3}));
  frame(500);
  // x runs from 0 to 1, so at half time it equals the configured ease's ratio at 0.5. The shared
  // Back.easeOut keeps its own overshoot.
  EXPECT_DOUBLE_EQ(s->x(), Back::easeOut->config(3)->getRatio(0.5));
  EXPECT_EQ(Back::easeOut->_p1, 1.70158);
}

TEST_F(MotionTest, NullTargetAndUnknownPropertyAreErrors) {
  try {
    Motion::to(nullptr, 1.5, Vars().data("d"));
    FAIL();
  } catch (const platform::Error& e) {
    // The message includes the duration and the data set on the vars.
    EXPECT_EQ(e.message(), "Cannot tween a null object. Duration: 1.5, data: d");
  }
  auto s = TestSprite::make();
  // set renders at once, so an unknown property throws straight away.
  EXPECT_THROW(Motion::set(s, Vars().set("nope", 1)), platform::ArgumentError);

  // On the ticker the failure is logged once, the tween stops and the frame goes on.
  std::vector<std::string> lines;
  platform::Log::setSink([&](std::string_view l) { lines.emplace_back(l); });
  // Rendered by the ticker, the same error is logged once, that tween is disabled, and the other
  // tween still reaches 50 at 0.5 s.
  auto bad = Motion::to(s, 1, Vars().set("nope", 1));
  Motion::to(s, 1, linear().set("x", 100));
  frames(2, 250);
  platform::Log::setSink(nullptr);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(bad->_gc);
  EXPECT_DOUBLE_EQ(s->x(), 50);
}

TEST_F(MotionTest, DynamicMapTargetsAndMethods) {
  auto obj = std::make_shared<platform::VariantMap>();
  obj->set("level", 10);
  double written = 0;
  obj->set("setVolume", platform::VariantFunction([&](const VariantArray& args) {
             written = args[0].toNumber();
             return Variant();
           }));
  obj->set("getVolume", platform::VariantFunction([](const VariantArray&) { return Variant(0.5); }));
  // "level" is a plain field. "setVolume" names a method, whose start value comes from getVolume:
  // 0.5 + (1 - 0.5) × 0.5 = 0.75 is written halfway.
  Motion::to(Variant(obj), 1, linear().set("level", 20).set("setVolume", 1));
  frame(500);
  EXPECT_DOUBLE_EQ(obj->get("level").toNumber(), 15);
  EXPECT_DOUBLE_EQ(written, 0.75);
}

TEST_F(MotionTest, KilledTweensLeaveTheRegistryAtTheSweep) {
  auto s = TestSprite::make();
  std::weak_ptr<TestSprite> weak = s;
  std::size_t before = Motion::_registrySize();
  Motion::to(s, 0.5, Vars().set("x", 1));
  s.reset();
  frames(3, 250);
  // The finished tween is swept from the registry only after more frames; the sixty 16 ms frames
  // that follow let the sprite go.
  EXPECT_FALSE(weak.expired());  // the finished tween still holds it until the sweep
  frames(60, 16);
  EXPECT_TRUE(weak.expired());
  EXPECT_LE(Motion::_registrySize(), before);
}

// Warming the pool leaves nothing behind: no tween on the clock, no target in the registry, and a tween
// under way goes on as before.
TEST_F(MotionTest, ReserveLeavesNoTweenAndDisturbsNone) {
  auto s = TestSprite::make(0);
  Counter done;
  Motion::to(s, 1, linear().set("x", 100).onComplete(done.fn()));
  frame(250);
  // Walks the root's linked list of children to count them.
  auto countTweens = [] {
    int n = 0;
    for (auto a = engine::motion::Animation::_rootTimeline->_first; a; a = a->_next) ++n;
    return n;
  };
  const int tweens = countTweens();
  const std::size_t targets = Motion::_registrySize();
  // Reserving 30 adds no tween to the root and no target to the registry, and the running tween
  // finishes normally.
  Motion::reserve(30);
  EXPECT_EQ(countTweens(), tweens);
  EXPECT_EQ(Motion::_registrySize(), targets);
  frame(250);
  EXPECT_DOUBLE_EQ(s->x(), 50);
  frames(3, 250);
  EXPECT_EQ(s->x(), 100);
  EXPECT_EQ(done.calls, 1);
}

TEST_F(MotionTest, CallbackKillingTheNextTweenIsSafe) {
  auto a = TestSprite::make(0);
  auto b = TestSprite::make(0);
  // a completes at 0.5 s and kills b's tween within the same frame, before b renders.
  Motion::to(a, 0.5, linear().set("x", 1).onComplete([&] { Motion::killTweensOf(b); }));
  Motion::to(b, 1, linear().set("x", 100));
  frame(250);
  EXPECT_DOUBLE_EQ(b->x(), 25);
  frame(250);
  EXPECT_DOUBLE_EQ(b->x(), 25);  // killed before its turn in that frame: not written again
  frames(4, 250);
  EXPECT_DOUBLE_EQ(b->x(), 25);
}

TEST_F(MotionTest, CallbackDroppingTheLastReferenceIsSafe) {
  auto holder = std::make_shared<std::shared_ptr<TestSprite>>(TestSprite::make());
  // The callback kills the tweens of its own target and then drops the last outside reference to
  // it.
  Motion::to(*holder, 0.25, Vars().set("x", 1).onComplete([&] {
    Motion::killTweensOf(*holder);
    holder->reset();
  }));
  frames(3, 250);
  EXPECT_EQ(*holder, nullptr);
}

TEST_F(MotionTest, DisplayObjectsAreTweenedThroughTheirPublishedProperties) {
  auto sprite = std::make_shared<engine::display::Sprite>();
  auto child = std::make_shared<engine::display::Sprite>();
  sprite->addChild(child);
  // The display sprite's x, alpha and rotation are all tweened; rotation runs from 0 towards 1.
  Motion::to(sprite, 1, linear().set("x", 100).set("alpha", 0).set("rotation", 1));
  frame(500);
  EXPECT_DOUBLE_EQ(sprite->x(), 50);
  EXPECT_DOUBLE_EQ(sprite->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(sprite->rotation(), 0.5);
  // A callback that removes the node from its parent mid-frame is safe.
  std::weak_ptr<engine::display::Sprite> weakChild = child;
  // When its 0.25 s tween completes, the child is removed from its parent. By then the test has
  // dropped its own reference, and a second tween on the child is still running.
  Motion::to(child, 0.25, Vars().set("y", 10).onComplete([&] { sprite->removeChild(weakChild.lock()); }));
  Motion::to(child, 2, linear().set("x", 40).overwrite("none"));
  child.reset();
  frames(2, 250);
  EXPECT_EQ(sprite->numChildren(), 0);
  EXPECT_THROW(Motion::set(sprite, Vars().set("nope", 1)), platform::ArgumentError);
}

TEST_F(MotionTest, AMethodPropertyThatInvalidatesItsTweenMidWriteIsSafe) {
  auto obj = std::make_shared<platform::VariantMap>();
  std::shared_ptr<Motion> tween;
  int writes = 0;
  obj->set("level", 0);
  obj->set("poke", platform::VariantFunction([&](const VariantArray& args) {
             // Start reads call poke with no arguments. On the first write, poke invalidates its
             // own tween and renders it again while that tween is still writing.
             if (!args.empty() && ++writes == 1) {
               tween->invalidate();
               tween->render(tween->time(), true, true);
             }
             // Returns 0, which is read as poke's start value.
             return Variant(0);
           }));
  tween = Motion::to(Variant(obj), 1, linear().set("poke", 1).set("level", 10).set("extra", 5));
  frames(3, 250);
  EXPECT_GE(writes, 2);
  // Re-read mid-frame, the start values moved on; what matters is that the writes went on safely.
  EXPECT_GT(obj->get("level").toNumber(), 2.5);
  EXPECT_LT(obj->get("level").toNumber(), 10);
}
