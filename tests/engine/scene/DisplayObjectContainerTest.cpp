/*
 * Exercises DisplayObjectContainer's child list through trees built from the fixture helpers
 * sprite and box, with EventLog recording "name:type" entries. Tests cover event order when moving
 * children, index and membership errors and cycle rejection. They also cover child index clamping,
 * range removal, stable and failing sorts, bounds unions and hit testing. The rest drive the
 * container through listeners that change the tree while removal, insertion, broadcast or dispose
 * is in progress. They check that the list stays consistent, that moved children are neither lost
 * nor kept alive, and that each child ends with exactly one parent.
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace scene_test {
namespace {

using engine::events::Event;

// Runs f and expects an exception of type E carrying exactly message; if f returns normally, a
// failure is recorded. Other exception types escape to gtest.
template <typename E, typename F>
void expectThrowWithMessage(F f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.message(), message);
  }
}

// Child names in index order, which lets the tests compare whole orderings in one assertion.
std::vector<std::string> names(const DisplayObjectContainer& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.numChildren(); ++i) out.push_back(c.getChildAt(i)->name());
  return out;
}

TEST(DisplayObjectContainerTest, MovingAChildBetweenContainersOnStageSendsEventsInOrder) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto a = sprite("a");
  auto b = sprite("b");
  auto child = box(1, 1, 0, 0, "child");
  stage->addChild(a);
  stage->addChild(b);
  a->addChild(child);

  EventLog log;
  // Each of the four event types is watched on the child and on both parents, so bubbling to a
  // parent shows up as a separate entry.
  for (auto* type : {Event::REMOVED, Event::REMOVED_FROM_STAGE, Event::ADDED, Event::ADDED_TO_STAGE}) {
    log.watch(*child, type);
    log.watch(*a, type);
    log.watch(*b, type);
  }
  b->addChild(child);
  // "removed" and "added" bubble through the old and the new parent; the stage events do not.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"child:removed", "a:removed", "child:removedFromStage",
                                                   "child:added", "b:added", "child:addedToStage"}));
  EXPECT_EQ(child->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 0);

  log.entries.clear();
  auto other = box(1, 1, 0, 0, "other");
  b->addChild(other);
  b->addChild(child);  // already a child: moved to the top, no events
  EXPECT_EQ(names(*b), (std::vector<std::string>{"other", "child"}));
  // The only entry comes from "other" being added, which bubbles to b; re-adding "child" logs
  // nothing.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"b:added"}));
}

TEST(DisplayObjectContainerTest, IndexAndMembershipErrors) {
  auto c = sprite();
  c->addChild(box(1, 1, 0, 0, "a"));
  auto loose = box(1, 1);
  expectThrowWithMessage<platform::RangeError>([&] { c->getChildAt(-1); }, "Invalid child index");
  expectThrowWithMessage<platform::RangeError>([&] { c->getChildAt(1); }, "Invalid child index");
  // With one child, valid insertion indices are 0 and 1.
  expectThrowWithMessage<platform::RangeError>([&] { c->addChildAt(loose, 2); }, "Invalid child index");
  expectThrowWithMessage<platform::RangeError>([&] { c->removeChildAt(1); }, "Invalid child index");
  expectThrowWithMessage<platform::RangeError>([&] { c->swapChildrenAt(0, 5); }, "Invalid child index");
  expectThrowWithMessage<platform::ArgumentError>([&] { c->setChildIndex(loose.get(), 0); },
                                                  "Not a child of this container");
  expectThrowWithMessage<platform::ArgumentError>([&] { c->swapChildren(loose.get(), c->getChildAt(0).get()); },
                                                  "Not a child of this container");
  Event bubbling("x", true);
  expectThrowWithMessage<platform::ArgumentError>([&] { c->broadcastEvent(bubbling); },
                                                  "Broadcast of bubbling events is prohibited");
  EXPECT_EQ(c->getChildByName("a"), c->getChildAt(0));
  EXPECT_EQ(c->getChildByName("none"), nullptr);
  // Removing an object that is not a child returns it and leaves the list unchanged.
  EXPECT_EQ(c->removeChild(loose), loose);
  EXPECT_EQ(c->numChildren(), 1);
  c->addChildAt(loose, 1);  // index numChildren appends
  EXPECT_EQ(c->getChildIndex(loose.get()), 1);
}

TEST(DisplayObjectContainerTest, AddingAContainerIntoItsOwnSubtreeChangesNothing) {
  auto outer = sprite("outer");
  auto top = sprite("top");
  auto middle = sprite("middle");
  auto grandchild = sprite("grandchild");
  outer->addChild(top);
  top->addChild(middle);
  middle->addChild(grandchild);
  EventLog log;
  log.watch(*top, Event::REMOVED);
  const std::string message =
      "An object cannot be added as a child to itself or one of its children (or children's children, etc.)";
  expectThrowWithMessage<platform::ArgumentError>([&] { grandchild->addChild(top); }, message);
  expectThrowWithMessage<platform::ArgumentError>([&] { top->addChild(top); }, message);
  // Nothing moved and no "removed" was sent, so the cycle check happens before top is detached
  // from outer.
  EXPECT_EQ(top->parent(), outer.get());
  EXPECT_EQ(grandchild->numChildren(), 0);
  EXPECT_TRUE(log.entries.empty());
}

TEST(DisplayObjectContainerTest, SetChildIndexAndRemoveChildrenRanges) {
  auto c = sprite();
  for (const char* n : {"a", "b", "c", "d", "e"}) c->addChild(box(1, 1, 0, 0, n));
  // An index past the end is clamped, so "a" moves to the last place.
  c->setChildIndex(c->getChildAt(0).get(), 99);
  EXPECT_EQ(names(*c), (std::vector<std::string>{"b", "c", "d", "e", "a"}));
  c->setChildIndex(c->getChildAt(4).get(), -1);  // counts from the end of the shortened list
  EXPECT_EQ(names(*c), (std::vector<std::string>{"b", "c", "d", "a", "e"}));
  // An index far below zero is clamped to 0, so "e" goes to the front.
  c->setChildIndex(c->getChildAt(4).get(), -99);
  EXPECT_EQ(names(*c), (std::vector<std::string>{"e", "b", "c", "d", "a"}));

  struct Case { int begin, end; std::vector<std::string> left; } cases[] = {
      {0, -1, {}}, {2, -1, {"e", "b"}}, {3, 1, {"e", "b", "c", "d", "a"}}, {1, 2, {"e", "d", "a"}}};
  for (const auto& k : cases) {
    auto copy = sprite();
    // Each case gets a fresh copy of the list, so earlier removals do not affect later cases.
    for (const auto& n : names(*c)) copy->addChild(box(1, 1, 0, 0, n));
    copy->removeChildren(k.begin, k.end);
    EXPECT_EQ(names(*copy), k.left) << k.begin << ".." << k.end;
  }
}

TEST(DisplayObjectContainerTest, SortIsStable) {
  auto c = sprite();
  const double keys[] = {3, 1, 2, 1, 3, 0, 2};
  for (int i = 0; i < 7; ++i) c->addChild(box(1, 1, keys[i], 0, std::to_string(i)));
  // A comparator that always returns 0 must leave the insertion order intact.
  c->sortChildren([](const DisplayObject&, const DisplayObject&) { return 0.0; });
  EXPECT_EQ(names(*c), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  c->sortChildren([](const DisplayObject& l, const DisplayObject& r) { return l.x() - r.x(); });
  // Keys by child: 5→0, 1 and 3→1, 2 and 6→2, 0 and 4→3. Children with equal keys keep their
  // insertion order.
  EXPECT_EQ(names(*c), (std::vector<std::string>{"5", "1", "3", "2", "6", "0", "4"}));
}

TEST(DisplayObjectContainerTest, AFailingSortKeepsEveryChildAndHoldsNoneBack) {
  // Two ascending runs: the final merge has taken a child into its buffer when the comparison fails.
  auto c = sprite();
  const double keys[] = {0, 2, 4, 6, 1, 3, 5, 7};
  for (int i = 0; i < 8; ++i) c->addChild(box(1, 1, keys[i], 0, std::to_string(i)));
  int calls = 0;
  auto compare = [&](const DisplayObject& l, const DisplayObject& r) {
    // The tenth comparison throws partway through the sort.
    if (++calls == 10) throw platform::Error("compare failed");
    return l.x() - r.x();
  };
  EXPECT_THROW(c->sortChildren(compare), platform::Error);
  auto order = names(*c);
  // Whatever order remains, each of the eight children must appear exactly once.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
  // The merge buffer must not keep removed children alive.
  std::vector<std::weak_ptr<DisplayObject>> children;
  for (int i = 0; i < 8; ++i) children.push_back(c->getChildAt(i));
  c->removeChildren();
  // Every weak pointer expiring shows that nothing but the child list held the children after the
  // failed sort.
  for (const auto& child : children) EXPECT_TRUE(child.expired());
}

TEST(DisplayObjectContainerTest, BoundsAreTheUnionOfTheChildren) {
  auto parent = sprite();
  auto empty = sprite();
  empty->setX(40);
  empty->setY(30);
  parent->addChild(empty);
  Rectangle r = empty->getBounds(parent.get());
  // An empty container reports a zero-size rectangle at its own position in the parent.
  EXPECT_TRUE(r.equals(Rectangle(40, 30, 0, 0)));

  auto c = sprite();
  c->setX(100);
  c->addChild(box(10, 10, -5, 0));
  auto hidden = box(10, 20, 20, 5);
  hidden->setVisible(false);  // counts like any other
  c->addChild(hidden);
  Rectangle out;
  Rectangle returned = c->getBounds(nullptr, &out);
  // Children span x from 95 to 130 (the container sits at x = 100) and y from 0 to 25, giving a 35
  // by 25 rectangle.
  EXPECT_TRUE(out.equals(Rectangle(95, 0, 35, 25))) << out.toString();
  EXPECT_TRUE(returned.equals(out));
  // In the container's own space, the same union starts at -5.
  EXPECT_TRUE(c->getBounds(c.get()).equals(Rectangle(-5, 0, 35, 25)));
  EXPECT_EQ(c->width(), 35);
}

TEST(DisplayObjectContainerTest, TouchGroupReportsTheContainerForTouchesOnly) {
  auto group = sprite();
  auto child = box(10, 10);
  group->addChild(child);
  group->setTouchGroup(true);
  // A touch test on a touch group returns the group, while a plain hit test still returns the
  // child; a miss returns null in either case.
  EXPECT_EQ(group->hitTest(Point(5, 5), true), group.get());
  EXPECT_EQ(group->hitTest(Point(5, 5), false), child.get());
  EXPECT_EQ(group->hitTest(Point(50, 5), true), nullptr);
}

// A nested container receives its parent's scratch point as its local point; its own children's tests must
// not move the point at which its lower children are tested.
TEST(DisplayObjectContainerTest, NestedContainerTestsLowerChildrenAtTheRightPoint) {
  auto root = sprite();
  auto nested = sprite();
  nested->setX(100);
  auto lower = box(10, 10, 0, 0, "lower");
  auto upper = box(10, 10, 50, 50, "upper");
  upper->setScaleX(0.5);
  nested->addChild(lower);
  nested->addChild(upper);
  root->addChild(nested);
  // (105, 5) in root is (5, 5) in nested: inside `lower`, outside `upper`.
  EXPECT_EQ(root->hitTest(Point(105, 5)), lower.get());
  // Point (153, 55) is (53, 55) in nested. Upper sits at (50, 50) and, with scaleX 0.5, covers x
  // from 50 to 55, so the point falls inside it.
  EXPECT_EQ(root->hitTest(Point(153, 55)), upper.get());
  EXPECT_EQ(root->hitTest(Point(5, 5)), nullptr);
}

TEST(DisplayObjectContainerTest, BroadcastReachesListenersDepthFirstAndIsFixedBeforeListenersRun) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto top = sprite("top");
  auto inner = sprite("inner");
  auto first = box(1, 1, 0, 0, "first");
  auto second = box(1, 1, 0, 0, "second");
  auto deep = box(1, 1, 0, 0, "deep");
  top->addChild(inner);
  inner->addChild(deep);
  top->addChild(first);
  top->addChild(second);

  EventLog log;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{top.get(), inner.get(), first.get(), second.get(), deep.get()}) log.watch(*o, Event::FLATTEN);
  top->broadcastEventWith(Event::FLATTEN);
  // The order is depth first: each container, then its subtree in child order, before the next
  // sibling.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"top:flatten", "inner:flatten", "deep:flatten", "first:flatten",
                                                   "second:flatten"}));

  log.entries.clear();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{first.get(), second.get()}) log.watch(*o, Event::ADDED_TO_STAGE);
  // Removes second while the addedToStage broadcast is already running.
  first->addEventListener(Event::ADDED_TO_STAGE, [&] { second->removeFromParent(); });
  stage->addChild(top);
  // second still receives the event, because the recipients were collected before any listener
  // ran.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"first:addedToStage", "second:addedToStage"}));
  EXPECT_EQ(second->parent(), nullptr);
}

TEST(DisplayObjectContainerTest, RemovedListenerThatShiftsIndexesStillRemovesTheAnnouncedChild) {
  auto c = sprite();
  auto a = box(1, 1, 0, 0, "a");
  auto b = box(1, 1, 0, 0, "b");
  c->addChild(a);
  c->addChild(b);
  bool once = false;
  b->addEventListener(Event::REMOVED, [&] {
    // The "once" flag keeps the listener from acting again. Inserting at 0 shifts b to index 2,
    // but the child removed is still b, the one announced.
    if (!once) once = true, c->addChildAt(box(1, 1, 0, 0, "new"), 0);
  });
  EXPECT_EQ(c->removeChildAt(1), b);
  EXPECT_EQ(names(*c), (std::vector<std::string>{"new", "a"}));
  EXPECT_EQ(b->parent(), nullptr);
}

TEST(DisplayObjectContainerTest, RemovedListenerThatReparentsTheChildKeepsTheTreeConsistent) {
  auto a = sprite("a");
  auto other = sprite("other");
  auto child = box(1, 1, 0, 0, "child");
  a->addChild(child);
  bool once = false;
  child->addEventListener(Event::REMOVED, [&] {
    // Re-adds the child to another container from inside its own "removed" listener.
    if (!once) once = true, other->addChild(child);
  });
  a->removeChildAt(0);
  EXPECT_EQ(child->parent(), other.get());
  EXPECT_EQ(other->getChildIndex(child.get()), 0);
  // The listener's move stands: a does not remove child again from other.
  EXPECT_EQ(a->numChildren(), 0);
}

TEST(DisplayObjectContainerTest, AddChildAtSurvivesListenersThatShrinkTheTargetOrMoveTheChild) {
  auto from = sprite("from");
  auto to = sprite("to");
  auto child = box(1, 1, 0, 0, "child");
  from->addChild(child);
  for (const char* n : {"x", "y", "z"}) to->addChild(box(1, 1, 0, 0, n));
  bool once = false;
  child->addEventListener(Event::REMOVED, [&] {
    if (!once) once = true, to->removeChildren(1);
  });
  // Removing child from "from" fires the listener, which leaves "to" with only "x". Index 3 is
  // then past the end, and the child is appended instead of failing.
  to->addChildAt(child, 3);  // valid when called; only one child is left after "removed"
  EXPECT_EQ(names(*to), (std::vector<std::string>{"x", "child"}));
  EXPECT_EQ(child->parent(), to.get());

  // A listener that puts the child into a third container: the caller's move still wins.
  auto third = sprite("third");
  auto target = sprite("target");
  once = false;
  // Drops the earlier listener so that only the third-container move runs.
  child->removeEventListeners(Event::REMOVED);
  child->addEventListener(Event::REMOVED, [&] {
    if (!once) once = true, third->addChild(child);
  });
  target->addChild(child);
  EXPECT_EQ(child->parent(), target.get());
  // The listener's move into third is undone, and the caller's target keeps the child.
  EXPECT_EQ(third->numChildren(), 0);
  EXPECT_EQ(to->getChildIndex(child.get()), -1);
}

TEST(DisplayObjectContainerTest, DisposeReachesEveryChildAndKeepsThem) {
  auto c = sprite();
  auto child = box(1, 1);
  child->addEventListener("x", [] {});
  c->addChild(child);
  c->dispose();
  EXPECT_FALSE(child->hasEventListener("x"));
  // Dispose clears the child's listeners but does not take the child out of the container.
  EXPECT_EQ(c->numChildren(), 1);
}

// A child whose disposal takes it (and, when asked, its siblings) out of its container.
class LeavingBox : public Box {
 public:
  // One entry per dispose call: true if the object still existed after leaving its parent.
  static inline std::vector<bool> stayedAlive;
  // When set, dispose removes every sibling as well as this object.
  bool emptiesParent = false;

  void dispose() override {
    // A weak reference reveals whether removal dropped the last strong owner and destroyed this
    // object.
    std::weak_ptr<engine::events::EventDispatcher> self = weak_from_this();
    if (emptiesParent)
      parent()->removeChildren();
    else
      removeFromParent();
    stayedAlive.push_back(!self.expired());
    // Base disposal runs only on an object that survived its removal.
    if (!self.expired()) Box::dispose();
  }
};

TEST(DisplayObjectContainerTest, ChildrenLeavingDuringDisposeStayAliveAndTheWalkEnds) {
  LeavingBox::stayedAlive.clear();
  auto c = sprite();
  for (int i = 0; i < 3; ++i) c->addChild(std::make_shared<LeavingBox>());
  c->dispose();
  // All three survived, so the container's dispose walk keeps each child alive while disposing it.
  EXPECT_EQ(LeavingBox::stayedAlive, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(c->numChildren(), 0);

  // The last child empties the container: the walk must not read past the shortened list.
  LeavingBox::stayedAlive.clear();
  for (int i = 0; i < 3; ++i) c->addChild(std::make_shared<LeavingBox>());
  std::static_pointer_cast<LeavingBox>(c->getChildAt(2))->emptiesParent = true;
  c->dispose();
  // Only one dispose call is recorded: once the third child empties the container, no other child
  // is disposed.
  EXPECT_EQ(LeavingBox::stayedAlive, (std::vector<bool>{true}));
  EXPECT_EQ(c->numChildren(), 0);
}

TEST(DisplayObjectContainerTest, ChildTakenAwayByItsAddedListenerIsNotToldItIsOnStage) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto child = box(1, 1, 0, 0, "child");
  auto holder = sprite("holder");
  holder->addChild(box(1, 1, 0, 0, "inner"));
  EventLog log;
  for (DisplayObject* o : {static_cast<DisplayObject*>(child.get()), static_cast<DisplayObject*>(holder.get())}) {
    log.watch(*o, Event::ADDED_TO_STAGE);
    // Each object leaves its parent as soon as its "added" listener runs.
    o->addEventListener(Event::ADDED, [o] { o->removeFromParent(); });
  }
  stage->addChild(child);
  stage->addChild(holder);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(holder->parent(), nullptr);
  // Neither the child, the holder nor the holder's subtree may receive addedToStage after being
  // taken away.
  EXPECT_TRUE(log.entries.empty()) << log.entries.front();
}

TEST(DisplayObjectContainerTest, ChildrenOutliveTheirContainerWithoutADanglingParent) {
  auto child = box(1, 1);
  {
    auto c = sprite();
    c->addChild(child);
  }
  // Destroying the container clears the child's parent link instead of leaving it dangling.
  EXPECT_EQ(child->parent(), nullptr);
}

}  // namespace
}  // namespace scene_test
