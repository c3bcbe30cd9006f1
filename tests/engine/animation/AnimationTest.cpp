/*
 * Checks Motion's timing behaviour on the fixture's fake clock. Each test creates a target,
 * advances the ticker by chosen milliseconds, then reads the sprite or animation state back. The
 * tests cover pause and resume against the parent timeline, seeking with totalTime and reverse,
 * and tweens counted in ticker frames. They also cover event callbacks with a self placeholder,
 * when animations count as active, restart, progress and invalidate, and timelines made by the
 * caller. The fixture's teardown disables whatever is still on either root, so no test sees
 * another's tweens.
 */
#include <gtest/gtest.h>

#include "engine/animation/Linear.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "platform/Errors.h"
#include "tests/engine/animation/MotionFixture.h"

using namespace engine::motion;
using platform::Variant;

class AnimationTest : public MotionFixture {};

// A 1 s linear tween to 100 is 25 after one 250 ms frame; twenty more frames pass while it is
// paused.
TEST_F(AnimationTest, PauseUnderASmoothParentContinuesWhereItStopped) {
  auto s = TestSprite::make(0);
  auto t = Motion::to(s, 1, Vars().set("x", 100).ease(Linear::easeNone));
  frame(250);
  double start = t->startTime();
  t->pause();
  frames(20, 250);
  // Paused for 5 s of frames, the target has not moved from the 25 it reached before.
  EXPECT_DOUBLE_EQ(s->x(), 25);
  t->resume();
  // Resuming moves the start time on by exactly the 5 s spent paused (20 × 250 ms), so local time
  // picks up at 0.25 s and the next frame gives 50.
  EXPECT_DOUBLE_EQ(t->startTime(), start + 5);
  frame(250);
  EXPECT_DOUBLE_EQ(s->x(), 50);
}

// The tween is created paused, so only the explicit seeks move it.
TEST_F(AnimationTest, SeekingAndReversing) {
  auto s = TestSprite::make(0);
  auto t = Motion::to(s, 3, Vars().set("x", 30).ease(Linear::easeNone).paused());
  // A negative total time counts back from the end: -1 on a 3 s tween gives time 2 and x = 30 ×
  // 2/3 = 20.
  t->totalTime(-1);
  EXPECT_DOUBLE_EQ(t->time(), 2);
  EXPECT_DOUBLE_EQ(s->x(), 20);
  // The same seek with the extra arguments leaves x at its start value of 0, unlike the plain call
  // above.
  t->totalTime(-1, false, true);
  EXPECT_EQ(s->x(), 0);
  // reverse(0) puts the playhead at the end, time 3, and marks the tween reversed.
  t->reverse(0);
  EXPECT_EQ(t->time(), 3);
  EXPECT_TRUE(t->reversed());
  // A zero time scale is stored as 1e-6 rather than 0.
  t->timeScale(0);
  EXPECT_EQ(t->timeScale(), 1e-6);
}

// Duration and delay count ticker frames here, not seconds, so the 16 ms frame length does not
// matter.
TEST_F(AnimationTest, FrameTweensCountTickerFrames) {
  auto s = TestSprite::make(0);
  auto t = Motion::to(s, 10, Vars().set("x", 10).ease(Linear::easeNone).useFrames().delay(2));
  double root = Animation::_rootFramesTimeline->time();
  // The start is two frames after the frames root's current time.
  EXPECT_EQ(t->startTime(), root + 2);
  frame(16);
  EXPECT_EQ(s->x(), 0);
  frame(16);
  EXPECT_EQ(s->x(), 0);
  // After the second frame the delay is used up and the tween has initialised, but it has not yet
  // written anything.
  EXPECT_TRUE(t->_initted);
  frame(16);
  // The third frame is one frame into a 10-frame run, so x = 10 × 1/10 = 1.
  EXPECT_DOUBLE_EQ(s->x(), 1);
}

TEST_F(AnimationTest, EventCallbackAndSelfParameters) {
  auto t = Motion::to(TestSprite::make(), 1, Vars().set("x", 1));
  platform::VariantArray got;
  platform::VariantFunction f([&](const platform::VariantArray& args) {
    got = args;
    return Variant();
  });
  // The "{self}" entry in the parameters is replaced by the tween itself when the callback runs,
  // as the checks below show.
  t->eventCallback("onUpdate", Variant(f), Variant::array({"{self}", 1}));
  EXPECT_TRUE(t->eventCallback("onUpdate").strictEquals(Variant(f)));
  frame(250);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].as<Motion>(), t);
  EXPECT_EQ(got[1].toNumber(), 1);
  // A name without the "on" prefix is not stored in the tween's vars.
  t->eventCallback("complete", Variant(f));
  EXPECT_FALSE(t->vars->has("complete"));
  // Passing null removes the onUpdate entry.
  t->eventCallback("onUpdate", nullptr);
  EXPECT_FALSE(t->vars->has("onUpdate"));
}

// The root counts as active from the start; the tween counts as active only once its 0.5 s delay
// has passed.
TEST_F(AnimationTest, RootIsAlwaysActiveAndTweensActiveOnlyWhileRunning) {
  auto t = Motion::to(TestSprite::make(), 1, Vars().set("x", 1).delay(0.5));
  EXPECT_TRUE(Animation::_rootTimeline->isActive());
  EXPECT_FALSE(t->isActive());
  // 3 × 250 ms = 0.75 s, which is past the delay, so the tween is now running.
  frames(3, 250);
  EXPECT_TRUE(t->isActive());
  // The root timeline refuses a delay and throws.
  EXPECT_THROW(Animation::_rootTimeline->delay(1), platform::Error);
}

TEST_F(AnimationTest, RestartProgressAndInvalidate) {
  auto s = TestSprite::make(0);
  auto t = Motion::to(s, 2, Vars().set("x", 100).ease(Linear::easeNone).delay(1).paused());
  // While paused, progress 0.5 of a 2 s tween gives x = 50; the 1 s delay plays no part in it.
  t->progress(0.5);
  EXPECT_DOUBLE_EQ(s->x(), 50);
  EXPECT_DOUBLE_EQ(t->progress(), 0.5);
  // After the restart the tween plays again and x is back at 0.
  t->restart(true);
  EXPECT_FALSE(t->paused());
  EXPECT_EQ(s->x(), 0);
  // The 2 s of frames are 1 s of delay and then 1 s of the 2 s run, giving x = 50, so the restart
  // plays the delay again.
  frames(8, 250);
  EXPECT_DOUBLE_EQ(s->x(), 50);
  s->setX(200);
  t->invalidate();
  frame(500);  // start values read again: from 200 towards 100
  // At 1.5 s of the 2 s run the linear ratio is 0.75, so x = 200 - 100 × 0.75 = 125.
  EXPECT_DOUBLE_EQ(s->x(), 200 - 100 * 0.75);
}

// A caller-made timeline is parented to the root and starts at the root's current time, so a tween
// placed at 0 in it begins at once.
TEST_F(AnimationTest, AUserMadeSimpleTimelinePlaysFromItsRoot) {
  auto tl = SimpleTimeline::create();
  EXPECT_EQ(tl->timeline, Animation::_rootTimeline.get());
  EXPECT_EQ(tl->startTime(), Animation::_rootTimeline->time());
  auto s = TestSprite::make(0);
  tl->add(Variant(Motion::to(s, 1, Vars().set("x", 100).ease(Linear::easeNone))), 0);
  frame(250);
  EXPECT_DOUBLE_EQ(s->x(), 25);
  // Pausing the timeline also stops its child tween for the two frames that follow.
  tl->pause();
  frames(2, 250);
  EXPECT_DOUBLE_EQ(s->x(), 25);
  tl->resume();
  frame(250);
  EXPECT_DOUBLE_EQ(s->x(), 50);

  // With useFrames the timeline is parented to the frames root instead.
  auto frameTl = SimpleTimeline::create(Vars().useFrames());
  EXPECT_EQ(frameTl->timeline, Animation::_rootFramesTimeline.get());
  auto f = TestSprite::make(0);
  frameTl->add(Variant(Motion::to(f, 4, Vars().set("x", 4).ease(Linear::easeNone).useFrames())), 0);
  // Two ticks are 2 of the tween's 4 frames, so x = 4 × 2/4 = 2.
  frames(2, 16);
  EXPECT_DOUBLE_EQ(f->x(), 2);
}
