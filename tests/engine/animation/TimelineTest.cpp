/*
 * Exercises Timeline: placing children by numbers, relative strings and labels; keeping duration
 * in step; playback through the fixture's frames; callbacks, pauses, staggers, removal, queries,
 * shifting, invalidation and exportRoot. Several checks reach into internals (_first, _last, _gc,
 * _parseTimeOrLabel) to confirm structure as well as visible values.
 */
#include <gtest/gtest.h>

#include "engine/animation/Linear.h"
#include "engine/animation/Timeline.h"
#include "engine/animation/Vars.h"
#include "platform/Errors.h"
#include "tests/engine/animation/MotionFixture.h"

using namespace engine::motion;
using platform::Variant;

namespace {
// Vars with no easing, so a tweened value is proportional to elapsed time. For example, half of a
// 0-to-10 x tween reads 5.
Vars linear() { return Vars().ease(Linear::easeNone); }

// _last is a raw child pointer. shared_from_this recovers shared ownership, and the cast yields
// null if the last child is not a Motion.
std::shared_ptr<Motion> lastMotion(Timeline& tl) { return std::dynamic_pointer_cast<Motion>(tl._last->shared_from_this()); }
}  // namespace

class TimelineTest : public MotionFixture {};

TEST_F(TimelineTest, BuildersAppendAtTheEnd) {
  auto tl = Timeline::create();
  auto a = TestSprite::make(), b = TestSprite::make(), c = TestSprite::make();
  // a occupies 0 to 1 and b is appended at 1, so the duration is 1.5.
  tl->to(a, 1, Vars().set("x", 1)).to(b, 0.5, Vars().set("x", 1));
  EXPECT_EQ(lastMotion(*tl)->startTime(), 1.0);
  EXPECT_EQ(tl->duration(), 1.5);
  // "-=0.25" is measured from the current end of 1.5, so c starts at 1.25 and ends at 2.25.
  tl->to(c, 1, Vars().set("x", 1), "-=0.25");
  EXPECT_EQ(lastMotion(*tl)->startTime(), 1.25);
  EXPECT_EQ(tl->duration(), 2.25);
}

TEST_F(TimelineTest, LabelsAndPositionStrings) {
  auto tl = Timeline::create(Vars().paused());
  tl->to(TestSprite::make(), 2, Vars().set("x", 1));
  tl->addLabel("a", 0.5);
  struct Case {
    Variant position;
    double expected;
  };
  // With a 2-second child and label a at 0.5: "+=1" gives 3, "-=0.5" gives 1.5, "a+=0.25" gives
  // 0.75, "a-=0.5" gives 0, null means the end (2), and an unknown label gives 0 when it is not
  // being created.
  for (const Case& c : {Case{"+=1", 3}, Case{"-=0.5", 1.5}, Case{"a", 0.5}, Case{"a+=0.25", 0.75}, Case{"a-=0.5", 0},
                        Case{"1.25", 1.25}, Case{Variant(nullptr), 2}, Case{"b", 0}}) {
    EXPECT_DOUBLE_EQ(tl->_parseTimeOrLabel(c.position), c.expected) << c.position.toString();
  }
  EXPECT_EQ(tl->getLabelTime("b"), -1);
  // With the third argument true, a missing label is created at the end (2), and that time is
  // returned.
  EXPECT_DOUBLE_EQ(tl->_parseTimeOrLabel("b", 0, true), 2);
  EXPECT_EQ(tl->getLabelTime("b"), 2);

  tl->addLabel("x", 0.5).to(TestSprite::make(), 1, Vars().set("x", 1), "x+=0.2");
  EXPECT_DOUBLE_EQ(lastMotion(*tl)->startTime(), 0.7);
  // An unknown label used as a position is created at the current end (2), and the child is placed
  // there.
  tl->to(TestSprite::make(), 1, Vars().set("x", 1), "y");
  EXPECT_EQ(tl->getLabelTime("y"), 2);
  EXPECT_EQ(lastMotion(*tl)->startTime(), 2);

  tl->remove("y");  // a label name removes the label, not a child
  EXPECT_EQ(tl->getLabelTime("y"), -1);
  // Removing the label by name leaves the child placed at that label where it was.
  EXPECT_EQ(lastMotion(*tl)->startTime(), 2);
  tl->removeLabel("missing");
}

TEST_F(TimelineTest, APositionThatIsNoNumberIsRefused) {
  auto tl = Timeline::create();
  auto s = TestSprite::make();
  // A bad operator or a non-numeric offset throws ArgumentError. The checks that follow confirm
  // the tween was neither added to the timeline nor left on the root: after two seconds, x is
  // still 0.
  EXPECT_THROW(tl->to(s, 1, Vars().set("x", 100), "*=2"), platform::ArgumentError);
  EXPECT_THROW(tl->to(s, 1, Vars().set("x", 100), "+=abc"), platform::ArgumentError);
  EXPECT_EQ(tl->_first, nullptr);
  EXPECT_TRUE(Motion::getTweensOf(s).empty());  // nothing was left playing on the root
  frames(8, 250);
  EXPECT_EQ(s->x(), 0);
}

TEST_F(TimelineTest, PlaysItsSequenceAndCompletesOnce) {
  auto a = TestSprite::make(0), b = TestSprite::make(0);
  std::string order;
  auto tl = Timeline::create(Vars().onComplete([&] { order += "T"; }).map());
  // Two 0.5 s linear children back to back. At 250 ms a is halfway (5). At 750 ms a is done and b
  // is halfway to 20 (10).
  tl->to(a, 0.5, linear().set("x", 10).onComplete([&] { order += "a"; }))
      .to(b, 0.5, linear().set("x", 20).onComplete([&] { order += "b"; }));
  frame(250);
  EXPECT_DOUBLE_EQ(a->x(), 5);
  EXPECT_EQ(b->x(), 0);
  frame(500);
  EXPECT_EQ(a->x(), 10);
  EXPECT_DOUBLE_EQ(b->x(), 10);
  frame(250);
  EXPECT_EQ(b->x(), 20);
  // Frames past the end confirm that each onComplete fires only once. The order shows children
  // finish before the timeline's own callback. _gc is set once it completes.
  frames(3, 250);
  EXPECT_EQ(order, "abT");
  EXPECT_TRUE(tl->_gc);
}

TEST_F(TimelineTest, RenderAtExactlyTheEndCompletesOnceAndTinyTimesCountAsZero) {
  auto s = TestSprite::make(0);
  int done = 0;
  auto tl = Timeline::create(Vars().paused().onComplete([&] { ++done; }).map());
  tl->to(s, 1, linear().set("x", 10));
  // Rendering exactly the end twice still fires onComplete once.
  tl->render(1);
  tl->render(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s->x(), 10);
  // A time of 5e-8 is treated as zero: the playhead reads 0 and x returns to its start.
  tl->render(5e-8);
  EXPECT_EQ(tl->time(), 0);
  EXPECT_EQ(s->x(), 0);
}

TEST_F(TimelineTest, ArraysWithAlignAndStagger) {
  auto tl = Timeline::create(Vars().paused());
  auto m1 = Motion::to(TestSprite::make(), 1, Vars().set("x", 1));
  auto m2 = Motion::to(TestSprite::make(), 1, Vars().set("x", 1).delay(0.3));
  auto m3 = Motion::to(TestSprite::make(), 1, Vars().set("x", 1));
  // "sequence" with stagger 0.1: m1 runs 0 to 1. m2 starts at 1 + 0.1 + its own 0.3 delay = 1.4
  // and ends at 2.4. m3 starts at 2.4 + 0.1 = 2.5.
  tl->add(Variant::array({Variant(m1), Variant(m2), Variant(m3)}), 0, "sequence", 0.1);
  EXPECT_DOUBLE_EQ(m1->startTime(), 0);
  EXPECT_DOUBLE_EQ(m2->startTime(), 1.1 + 0.3);
  EXPECT_DOUBLE_EQ(m3->startTime(), 2.4 + 0.1);

  auto tl2 = Timeline::create(Vars().paused());
  // With "start" and no stagger, all three are set to the position 2, including m2 despite its 0.3
  // delay.
  tl2->add(Variant::array({Variant(m1), Variant(m2), Variant(m3)}), 2, "start", 0);
  EXPECT_DOUBLE_EQ(m1->startTime(), 2);
  EXPECT_DOUBLE_EQ(m2->startTime(), 2);
  EXPECT_DOUBLE_EQ(m3->startTime(), 2);
}

TEST_F(TimelineTest, PlainFunctionsAndCallsRunWhenThePlayheadPasses) {
  int calls = 0;
  platform::Variant args;
  auto tl = Timeline::create();
  tl->to(TestSprite::make(), 0.5, Vars().set("x", 1));
  // A callback with no position is appended at the end (0.5). The call at 0.25 receives the
  // argument array [7].
  tl->add(Variant(Vars::callback([&] { ++calls; })));
  tl->call(platform::VariantFunction([&](const platform::VariantArray& a) {
             args = Variant(a);
             return Variant();
           }),
           Variant::array({7}), 0.25);
  // At 250 ms the call at 0.25 has run, but the callback at 0.5 has not.
  frame(250);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(args.arrayPtr()->at(0).toNumber(), 7);
  frame(250);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimelineTest, AddPauseStopsThereUntilResumed) {
  auto s = TestSprite::make(0);
  int paused = 0;
  auto tl = Timeline::create();
  tl->to(s, 1, linear().set("x", 10));
  // The pause sits at 1.0 with a callback, and the second tween is appended after it (1 to 2).
  // After 1250 ms the playhead stops at 1, the callback has run once, and further frames do
  // nothing.
  tl->addPause(1.0, Variant(Vars::callback([&] { ++paused; })));
  tl->to(s, 1, linear().set("x", 20));
  frames(5, 250);
  EXPECT_EQ(paused, 1);
  EXPECT_TRUE(tl->paused());
  EXPECT_DOUBLE_EQ(tl->time(), 1);
  EXPECT_EQ(s->x(), 10);
  frames(4, 250);
  EXPECT_EQ(s->x(), 10);
  tl->resume();
  // 500 ms after resume, x is halfway from 10 to 20, giving 15.
  frame(500);
  EXPECT_DOUBLE_EQ(s->x(), 15);
}

TEST_F(TimelineTest, ClearAndRemove) {
  auto tl = Timeline::create(Vars().paused());
  tl->addLabel("keep", 1).to(TestSprite::make(), 1, Vars().set("x", 1)).to(TestSprite::make(), 1, Vars().set("x", 1));
  // clear(false) drops the children and resets the time but keeps labels. Plain clear() also drops
  // labels, and the duration falls to 0.
  tl->clear(false);
  EXPECT_EQ(tl->_first, nullptr);
  EXPECT_EQ(tl->time(), 0);
  EXPECT_EQ(tl->getLabelTime("keep"), 1);
  tl->clear();
  EXPECT_EQ(tl->getLabelTime("keep"), -1);
  EXPECT_EQ(tl->duration(), 0);
}

TEST_F(TimelineTest, ChildBeforeTheStartShiftsEveryone) {
  auto tl = Timeline::create(Vars().paused());
  tl->to(TestSprite::make(), 1, Vars().set("x", 1), 0);
  auto early = Motion::to(TestSprite::make(), 1, Vars().set("x", 1));
  // Placing a child at -0.5 shifts every child forward by 0.5, so early sits at 0 and the duration
  // becomes 1.5. The timeline's own startTime moves back by 0.5, so the existing children keep
  // their timing on the parent.
  tl->add(Variant(early), -0.5);
  double start = tl->startTime();
  EXPECT_DOUBLE_EQ(tl->duration(), 1.5);
  EXPECT_EQ(early->startTime(), 0);
  EXPECT_DOUBLE_EQ(tl->startTime(), start - 0.5);
}

TEST_F(TimelineTest, BackwardRenderVisitsLastToFirst) {
  auto a = TestSprite::make(0), b = TestSprite::make(0);
  std::string order;
  auto tl = Timeline::create(Vars().paused());
  tl->to(a, 1, linear().set("x", 10).onReverseComplete([&] { order += "a"; }))
      .to(b, 1, linear().set("x", 10).onReverseComplete([&] { order += "b"; }));
  // Rendering to 2 and then back to 0 visits the children last to first, so reverse completions
  // arrive as "ba" and both sprites return to 0.
  tl->render(2);
  tl->render(0);
  EXPECT_EQ(order, "ba");
  EXPECT_EQ(a->x(), 0);
  EXPECT_EQ(b->x(), 0);
}

TEST_F(TimelineTest, ZeroDurationToBecomesSet) {
  auto tl = Timeline::create();
  auto s = TestSprite::make(0);
  // A zero-duration tween at the current time is applied at once. One placed later (at 1) waits,
  // and has been applied after 1.25 s.
  tl->to(s, 0, Vars().set("x", 5));  // lands on the current time: applied at once
  EXPECT_EQ(s->x(), 5);
  tl->to(s, 1, Vars().set("x", 6)).to(s, 0, Vars().set("y", 7));
  EXPECT_EQ(s->y(), 0);  // lands later: waits for the playhead
  frames(5, 250);
  EXPECT_EQ(s->y(), 7);
}

TEST_F(TimelineTest, StaggerGivesEachTargetItsOwnCopyAndStart) {
  auto tl = Timeline::create(Vars().paused());
  auto a = TestSprite::make(), b = TestSprite::make(), c = TestSprite::make();
  int all = 0;
  auto startAt = Vars().set("alpha", 0);
  // Duration 1, stagger 0.5, position 0: the three tweens go into an inner timeline at 0, 0.5 and
  // 1. Each gets its own vars and its own startAt copy. Rendering to 2 ends c's tween (1 + 1), and
  // onCompleteAll fires once.
  tl->staggerTo({Variant(a), Variant(b), Variant(c)}, 1, linear().set("x", 10).startAt(startAt), 0.5, 0,
                Variant(Vars::callback([&] { ++all; })));
  auto inner = std::dynamic_pointer_cast<Timeline>(tl->_first);
  ASSERT_TRUE(inner);
  auto children = inner->getChildren(false);
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[2]->startTime(), 1.0);
  EXPECT_NE(children[0]->vars, children[1]->vars);
  EXPECT_NE(children[0]->vars->get("startAt").mapPtr(), children[1]->vars->get("startAt").mapPtr());
  tl->render(2);
  EXPECT_EQ(c->x(), 10);
  EXPECT_EQ(all, 1);
}

TEST_F(TimelineTest, QueriesAndKillByTarget) {
  auto tl = Timeline::create(Vars().paused());
  auto nested = Timeline::create();
  auto a = TestSprite::make(), b = TestSprite::make();
  nested->to(a, 1, Vars().set("x", 1));
  tl->to(a, 1, Vars().set("y", 1)).to(b, 1, Vars().set("x", 1)).add(Variant(nested));
  // The default query counts a's and b's tweens, the nested timeline and its tween (4). Excluding
  // timelines leaves 3. getTweensOf(a) finds 2 with nesting and 1 without. kill by target also
  // reaches the nested tween.
  EXPECT_EQ(tl->getChildren().size(), 4u);
  EXPECT_EQ(tl->getChildren(true, true, false).size(), 3u);
  EXPECT_EQ(tl->getTweensOf(a).size(), 2u);
  EXPECT_EQ(tl->getTweensOf(a, false).size(), 1u);
  EXPECT_FALSE(tl->usesFrames());
  tl->kill(nullptr, Variant(a));
  EXPECT_TRUE(tl->getTweensOf(a).empty());
  EXPECT_EQ(tl->getTweensOf(b).size(), 1u);
}

TEST_F(TimelineTest, ShiftInvalidateAndExportRoot) {
  auto s = TestSprite::make(0);
  auto tl = Timeline::create(Vars().paused());
  tl->addLabel("late", 1).addLabel("early", 0.2).to(s, 1, linear().set("x", 10), 1);
  // Only children and labels at or after 0.5 move: "late" goes from 1 to 1.5, "early" stays at
  // 0.2, and the tween now runs 1.5 to 2.5.
  tl->shiftChildren(0.5, true, 0.5);
  EXPECT_EQ(tl->getLabelTime("late"), 1.5);
  EXPECT_EQ(tl->getLabelTime("early"), 0.2);
  EXPECT_EQ(tl->duration(), 2.5);
  tl->render(2.5);
  EXPECT_EQ(s->x(), 10);
  s->setX(100);
  tl->invalidate();
  // At time 2 the tween (1.5 to 2.5) is halfway, and the re-recorded start of 100 gives 100 + (10
  // - 100) / 2 = 55.
  tl->render(2);  // records read again from the current value
  EXPECT_DOUBLE_EQ(s->x(), 55);  // halfway from 100 back to 10

  auto loose = Motion::to(TestSprite::make(), 1, Vars().set("x", 1));
  auto call = Motion::delayedCall(1, Vars::callback([] {}));
  // exportRoot moves loose root tweens into the new timeline, but delayedCall motions stay where
  // they are.
  auto exported = Timeline::exportRoot();
  EXPECT_EQ(loose->timeline, exported.get());
  EXPECT_NE(call->timeline, exported.get());
}
