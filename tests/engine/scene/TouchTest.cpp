/*
 * Checks Touch and TouchEvent on their own, without a processor. It covers touch coordinates and
 * movement in different spaces, how a touch remembers the ancestor chain of its target, and how an
 * event picks touches by target, phase and id. It also covers how dispatching one event along
 * several chains visits each object once and honours a stop. Touches are built by hand with
 * touchAt, listeners log object names, and chainOf turns a list of objects into a dispatch chain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneFixtures.h"
#include "engine/scene/AbstractClassError.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchEvent.h"
#include "engine/scene/TouchPhase.h"

using namespace scene_test;
using engine::events::DispatcherRef;
using engine::events::Touch;
using engine::events::TouchEvent;
using engine::events::TouchPhase;

namespace {

// Builds a touch with every field given; phase defaults to began and timestamp to 0.
std::shared_ptr<Touch> touchAt(int id, double x, double y, DisplayObject* target, const char* phase = TouchPhase::BEGAN,
                               double timestamp = 0) {
  auto t = std::make_shared<Touch>(id);
  t->setGlobalX(x);
  t->setGlobalY(y);
  t->setPhase(phase);
  t->setTimestamp(timestamp);
  t->setTarget(target);
  return t;
}

// Records the name of every object whose "touch" listener runs.
void listen(DisplayObject& object, std::string& log, bool stop = false) {
  std::string name = object.name();
  // The listener holds a reference to log, so log must outlive every dispatch; with stop set it
  // halts propagation after logging.
  object.addEventListener(TouchEvent::TOUCH, [&log, name, stop](engine::events::Event& e) {
    log += name;
    if (stop) e.stopPropagation();
  });
}

// The order given is the walk order, so list the target first and its ancestors after it.
std::vector<DispatcherRef> chainOf(std::initializer_list<DisplayObject*> objects) {
  std::vector<DispatcherRef> chain;
  for (auto* o : objects) chain.push_back(DispatcherRef::of(o));
  return chain;
}

}  // namespace

TEST(Touch, PositionsAndMovement) {
  auto stage = std::make_shared<Stage>(700, 1000);
  auto scaled = sprite("scaled");
  scaled->setScaleX(2);
  scaled->setScaleY(2);
  stage->addChild(scaled);
  Touch t(0);
  // A new touch is hovering; in this test the first position set leaves previous equal to the new
  // value, and the next set moves the old value into previous.
  EXPECT_EQ(t.phase(), "hover");
  t.setGlobalX(10);
  t.setGlobalY(20);
  EXPECT_EQ(t.previousGlobalX(), 10);
  EXPECT_EQ(t.previousGlobalY(), 20);
  t.setGlobalX(15);
  t.setGlobalY(20);
  EXPECT_EQ(t.previousGlobalX(), 10);
  // Movement is current minus previous, 15 - 10 = 5 along x and 0 along y, in stage space.
  Point move = t.getMovement(*stage);
  EXPECT_EQ(move.x, 5);
  EXPECT_EQ(move.y, 0);
  Point half;
  // In a space scaled by 2 the same movement halves to 2.5 and the location 15 becomes 7.5; this
  // form writes its result into half.
  t.getMovement(*scaled, &half);
  EXPECT_EQ(half.x, 2.5);
  EXPECT_EQ(t.getLocation(*scaled).x, 7.5);
  EXPECT_EQ(t.toString(), "Touch 0: globalX=15, globalY=20, phase=hover");
  // TouchPhase cannot be constructed.
  EXPECT_THROW(TouchPhase(), engine::errors::AbstractClassError);
}

TEST(Touch, TheChainIsTheTreeAsItStoodWhenTheTargetWasSet) {
  auto stage = std::make_shared<Stage>(700, 1000);
  auto a = sprite("a"), b = sprite("b");
  auto leaf = box(10, 10);
  stage->addChild(a);
  stage->addChild(b);
  a->addChild(leaf);
  Touch t(1);
  t.setTarget(leaf.get());
  // setTarget records the target's ancestors as they are at that moment.
  EXPECT_TRUE(t.isTouching(a.get()));
  b->addChild(leaf);  // moved: the same target again keeps the old chain
  t.setTarget(leaf.get());
  EXPECT_TRUE(t.isTouching(a.get()));
  EXPECT_FALSE(t.isTouching(b.get()));
  t.setTarget(stage.get());
  t.setTarget(leaf.get());  // another target first: rebuilt from the current tree
  EXPECT_TRUE(t.isTouching(b.get()));
  EXPECT_FALSE(t.isTouching(a.get()));
  b->removeChild(leaf);
  EXPECT_TRUE(t.isTouching(b.get()));  // former ancestors still count
  auto copy = t.clone();
  EXPECT_EQ(copy->target(), leaf.get());
  EXPECT_FALSE(copy->isTouching(b.get()));  // the clone's chain comes from the tree as it is now
}

TEST(TouchEvent, SelectingTouches) {
  auto stage = std::make_shared<Stage>(700, 1000);
  auto a = box(10, 10, 0, 0, "a");
  stage->addChild(a);
  auto t0 = touchAt(0, 1, 1, a.get(), TouchPhase::ENDED, 2);
  auto t1 = touchAt(1, 2, 2, stage.get(), TouchPhase::HOVER, 5);
  TouchEvent e(TouchEvent::TOUCH, TouchEvent::TouchList{t0, t1});
  // The event takes its timestamp from its touches, here t1's 5; with no touches it is -1.
  EXPECT_EQ(e.timestamp(), 5);
  // Without phase or id, the first touch whose target lies within stage is returned: t0, whose
  // target a is a child of stage.
  EXPECT_EQ(e.getTouch(stage.get()), t0.get());
  // An empty phase matches any phase and leaves the id to decide; an unknown id gives null.
  EXPECT_EQ(e.getTouch(stage.get(), {}, 1), t1.get());
  EXPECT_EQ(e.getTouch(stage.get(), {}, 7), nullptr);
  EXPECT_EQ(e.getTouch(stage.get(), TouchPhase::HOVER), t1.get());
  // getTouches appends rather than clears: the seeded null plus two touches make three.
  std::vector<Touch*> result{nullptr};
  e.getTouches(stage.get(), {}, result);
  EXPECT_EQ(result.size(), 3u);
  EXPECT_FALSE(e.interactsWith(a.get()));  // its only touch has ended
  EXPECT_TRUE(e.interactsWith(stage.get()));
  // data() exposes the two touches as an array.
  EXPECT_EQ(e.data().arrayPtr()->size(), 2u);
  EXPECT_EQ(TouchEvent(TouchEvent::TOUCH, TouchEvent::TouchList{}).timestamp(), -1);
}

TEST(TouchEvent, EachObjectOncePerEventAlongSeveralChains) {
  auto s = sprite("S");
  auto a = box(1, 1, 0, 0, "A"), b = box(1, 1, 0, 0, "B");
  s->addChild(a);
  s->addChild(b);
  std::string log;
  listen(*a, log);
  listen(*s, log);
  listen(*b, log);
  TouchEvent e(TouchEvent::TOUCH, TouchEvent::TouchList{});
  // The same event goes along two chains; S is on both but hears it once, so the log reads A, S,
  // B.
  e.dispatch(chainOf({a.get(), s.get()}));
  e.dispatch(chainOf({b.get(), s.get()}));
  EXPECT_EQ(log, "ASB");

  log.clear();
  // With the three trailing flags false, only the first object of each chain hears the event.
  TouchEvent flat(TouchEvent::TOUCH, TouchEvent::TouchList{}, false, false, false);
  flat.dispatch(chainOf({a.get(), s.get()}));
  flat.dispatch(chainOf({b.get(), s.get()}));
  EXPECT_EQ(log, "AB");
}

TEST(TouchEvent, AStopEndsTheChainAndStaysSetForLaterChains) {
  auto s = sprite("S");
  auto a = box(1, 1, 0, 0, "A"), b = box(1, 1, 0, 0, "B"), quiet = box(1, 1, 0, 0, "Q");
  s->addChild(a);
  s->addChild(b);
  s->addChild(quiet);
  std::string log;
  listen(*a, log, true);
  listen(*s, log);
  listen(*b, log);
  {
    TouchEvent e(TouchEvent::TOUCH, TouchEvent::TouchList{});
    // A stops the first chain, so S is not reached from it.
    e.dispatch(chainOf({a.get(), s.get()}));
    e.dispatch(chainOf({b.get(), s.get()}));  // B has listeners: the walk ends after B
    EXPECT_EQ(log, "AB");
  }
  log.clear();
  {
    TouchEvent e(TouchEvent::TOUCH, TouchEvent::TouchList{});
    e.dispatch(chainOf({a.get(), s.get()}));
    e.dispatch(chainOf({quiet.get(), s.get()}));  // nothing listens on Q: S is reached, then the walk ends
    EXPECT_EQ(log, "AS");
  }
}

TEST(TouchEvent, DispatchRestoresTheTarget) {
  auto a = box(1, 1, 0, 0, "A");
  auto outer = box(1, 1, 0, 0, "outer");
  TouchEvent e(TouchEvent::TOUCH, TouchEvent::TouchList{});
  engine::events::EventDispatcher* seen = nullptr;
  a->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& ev) { seen = ev.target(); });
  // A target set beforehand must come back after the dispatch, while listeners meanwhile see the
  // object they are attached to.
  e.setTarget(outer.get());
  e.dispatch(chainOf({a.get()}));
  EXPECT_EQ(seen, a.get());
  EXPECT_EQ(e.target(), outer.get());
}
