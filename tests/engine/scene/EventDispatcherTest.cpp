/*
 * Tests for event dispatch: listener order, adding and removing listeners during a dispatch, the
 * stop flags, bubbling along a chain of parents, and the pool that dispatchEventWith draws its
 * events from. Node gives a plain dispatcher a parent link, so bubbling works without a display
 * tree. The pool tests depend on the pool being shared by all dispatches, which is why they
 * compare its size before and after. The last tests check that a dispatcher survives losing its
 * last owner mid-dispatch, and the data and text of the event subclasses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventPool.h"
#include "engine/scene/KeyboardEvent.h"
#include "engine/scene/ResizeEvent.h"
#include "platform/geom/Point.h"

using engine::events::Event;
using engine::events::EventDispatcher;
using engine::events::EventListener;
using engine::engine_internal::EventPool;

namespace {

// A dispatcher with a parent link, standing in for a node of the display tree.
class Node : public EventDispatcher {
 public:
  explicit Node(std::string name, Node* parent = nullptr) : name(std::move(name)), parent(parent) {}
  std::string name;
  Node* parent;

 protected:
  // Bubbling follows this link upward. A null parent ends the chain.
  EventDispatcher* bubbleParent() const override { return parent; }
};

// The listener captures log by reference, so log must outlive every dispatcher that holds the
// listener.
EventListener record(std::string& log, std::string text) {
  return EventListener([&log, text] { log += text; });
}

}  // namespace

TEST(EventPool, DispatchEventWithReusesOneResetEvent) {
  EventDispatcher d;
  std::vector<Event*> seen;
  std::string firstTargetOnEntry;
  // The listener calls stopImmediatePropagation every time. It still sees both flags cleared on
  // entry, so the pool resets them before each reuse.
  d.addEventListener("x", EventListener([&](Event& e) {
                       seen.push_back(&e);
                       EXPECT_EQ(e.currentTarget(), &d);
                       EXPECT_FALSE(e.stopsPropagation());
                       EXPECT_FALSE(e.stopsImmediatePropagation());
                       e.stopImmediatePropagation();
                     }));
  d.dispatchEventWith("x", false, 1);
  std::size_t pooled = EventPool::size();
  ASSERT_GE(pooled, 1u);
  // The second dispatch gets back the event the first one returned, so the pool size is unchanged
  // and both calls see the same address.
  d.dispatchEventWith("x", false, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(EventPool::size(), pooled);
  // Returned to the pool without targets or data.
  EXPECT_EQ(seen[1]->target(), nullptr);
  EXPECT_TRUE(seen[1]->data().isNull());
}

TEST(EventPool, NothingIsTakenWithoutListenersUnlessBubbling) {
  EventDispatcher d;
  d.dispatchEventWith("warm", true);  // makes sure the pool holds an event
  std::size_t pooled = EventPool::size();
  auto taken = EventPool::fromPool("probe");
  // fromPool removes one event from the pool, and toPool puts it back.
  EXPECT_EQ(EventPool::size(), pooled - 1);
  EventPool::toPool(std::move(taken));
  // With no listener and no bubbling, no event is taken from the pool.
  d.dispatchEventWith("nobody");
  EXPECT_EQ(EventPool::size(), pooled);
  // A bubbling dispatch always happens: the event's target shows it went through.
  Event* used = nullptr;
  Node root("root");
  Node child("child", &root);
  root.addEventListener("up", EventListener([&](Event& e) { used = &e; }));
  // child has no listener of its own, yet root's listener still runs, so a bubbling event is
  // dispatched before any listener is found.
  child.dispatchEventWith("up", true);
  EXPECT_NE(used, nullptr);
}

TEST(EventPool, DataDefaultsToNull) {
  // Null, not undefined: as a number it reads 0, as text "null".
  EXPECT_TRUE(Event("plain").data().isNull());
  // reset returns the event, so the calls can be chained, and it clears the data back to null.
  EXPECT_TRUE(Event("plain").reset("again").data().isNull());
  EventDispatcher d;
  platform::Variant seen;
  d.addEventListener("x", EventListener([&](Event&, const platform::Variant& v) { seen = v; }));
  d.dispatchEventWith("x");
  EXPECT_TRUE(seen.isNull());
  EXPECT_EQ(seen.toNumber(), 0);
  auto pooled = EventPool::fromPool("y");
  // Every event taken from the pool starts with null data, whatever its last use held.
  EXPECT_TRUE(pooled->data().isNull());
  EventPool::toPool(std::move(pooled));
}

TEST(EventDispatcher, ChangesDuringADispatch) {
  EventDispatcher d;
  std::string log;
  EventListener late = record(log, "L");
  EventListener second = record(log, "2");
  EventListener self;
  // Because the lambda captures self by reference, it removes the stored copy once self has been
  // assigned. The key gives that copy an identity removeEventListener can match.
  self = EventListener::withKey({&log, {7}}, [&] {
    log += "S";
    d.removeEventListener("x", self);  // removes itself: called once
  });
  EventListener first([&] {
    log += "1";
    d.removeEventListener("x", second);  // later listener still called in this dispatch
    d.addEventListener("x", late);       // not called in this dispatch
  });
  d.addEventListener("x", self);
  d.addEventListener("x", first);
  d.addEventListener("x", first);  // duplicate: ignored
  d.addEventListener("x", second);
  d.dispatchEventWith("x");
  // self, first and second run in that order. Removing second during the dispatch does not stop it
  // this time, and late, added during the dispatch, waits for the next one.
  EXPECT_EQ(log, "S12");
  log.clear();
  d.dispatchEventWith("x");
  // Second dispatch: self is gone, first removes the already absent second and adds late again (a
  // duplicate, so ignored), and late runs once.
  EXPECT_EQ(log, "1L");
}

TEST(EventDispatcher, ListenerShapesReceiveWhatTheyDeclare) {
  EventDispatcher d;
  int none = 0;
  std::string type;
  double data = 0;
  d.addEventListener("k", EventListener([&] { ++none; }));
  d.addEventListener("k", EventListener([&](Event& e) { type = e.type(); }));
  d.addEventListener("k", EventListener([&](Event&, const platform::Variant& v) { data = v.toNumber(); }));
  // Each listener gets what its parameter list asks for: nothing, the event, the event and its
  // data, or the subclass itself.
  d.addEventListener("k", EventListener([&](engine::events::KeyboardEvent& k) { data += k.keyCode(); }));
  engine::events::KeyboardEvent key("k", 0, 13);
  d.dispatchEvent(key);
  EXPECT_EQ(none, 1);
  EXPECT_EQ(type, "k");
  // The data listener sets data to 13, the key code carried as the event's data. The KeyboardEvent
  // listener then adds keyCode 13, giving 26.
  EXPECT_EQ(data, 26);
  // A listener declared for a subclass does not accept another event class.
  EXPECT_THROW(d.dispatchEventWith("k"), platform::TypeError);
}

TEST(EventDispatcher, MembersOfTheSameObjectAreTheSameListener) {
  struct Receiver {
    int calls = 0;
    void onEvent(Event&) { ++calls; }
  } r;
  EventDispatcher d;
  // Listeners built from the same object and member compare equal. So the second add is ignored
  // and a freshly built one removes it.
  d.addEventListener("x", EventListener::member(&r, &Receiver::onEvent));
  d.addEventListener("x", EventListener::member(&r, &Receiver::onEvent));
  d.dispatchEventWith("x");
  EXPECT_EQ(r.calls, 1);
  d.removeEventListener("x", EventListener::member(&r, &Receiver::onEvent));
  EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(EventDispatcher, BubblingOrderAndTheTwoStops) {
  Node root("root");
  Node child("child", &root);
  Node grandchild("grandchild", &child);
  std::string log;
  grandchild.addEventListener("b", record(log, "g"));
  child.addEventListener("b", EventListener([&](Event& e) {
                           log += "c1";
                           if (e.data().toString() == "stop") e.stopPropagation();
                           if (e.data().toString() == "now") e.stopImmediatePropagation();
                         }));
  child.addEventListener("b", record(log, "c2"));
  root.addEventListener("b", record(log, "r"));

  grandchild.dispatchEventWith("b", true);
  // First the target, then each ancestor in turn. On each node the listeners run in the order they
  // were added.
  EXPECT_EQ(log, "gc1c2r");
  log.clear();
  grandchild.dispatchEventWith("b", true, "stop");
  // stopPropagation still lets c2 on the same node run, but root is skipped.
  EXPECT_EQ(log, "gc1c2");
  log.clear();
  grandchild.dispatchEventWith("b", true, "now");
  // stopImmediatePropagation also skips the remaining listeners on the current node.
  EXPECT_EQ(log, "gc1");
  // Not bubbling: the target alone.
  log.clear();
  grandchild.dispatchEventWith("b", false);
  EXPECT_EQ(log, "g");
}

TEST(EventDispatcher, TheChainIsFixedBeforeListenersRun) {
  Node root("root");
  Node other("other");
  Node child("child", &root);
  std::string log;
  child.addEventListener("b", EventListener([&] {
                           log += "c";
                           child.parent = &other;  // re-parented during the walk
                         }));
  root.addEventListener("b", record(log, "r"));
  other.addEventListener("b", record(log, "o"));
  // child's listener moves it under other during the walk. root still gets the event and other
  // does not, so the path upward is taken before any listener runs.
  child.dispatchEventWith("b", true);
  EXPECT_EQ(log, "cr");
}

TEST(EventDispatcher, NestedBubblingUsesItsOwnChain) {
  Node root("root");
  Node a("a", &root);
  Node b("b", &root);
  std::string log;
  a.addEventListener("outer", EventListener([&] {
                       log += "a";
                       b.dispatchEventWith("inner", true);
                     }));
  b.addEventListener("inner", record(log, "b"));
  root.addEventListener("inner", record(log, "R"));
  root.addEventListener("outer", record(log, "r"));
  a.dispatchEventWith("outer", true);
  // The inner dispatch finishes its own walk, b then R, inside a's listener. After that the outer
  // dispatch goes on to r.
  EXPECT_EQ(log, "abRr");
}

TEST(EventDispatcher, TargetRestoredForNestedDispatchesOnly) {
  EventDispatcher outer, inner;
  Event e("t");
  EventDispatcher* seenInside = nullptr;
  inner.addEventListener("t", EventListener([&](Event& ev) { seenInside = ev.target(); }));
  // The same event object is dispatched again from inside a listener.
  outer.addEventListener("t", EventListener([&](Event& ev) { inner.dispatchEvent(ev); }));
  outer.dispatchEvent(e);
  EXPECT_EQ(seenInside, &inner);
  EXPECT_EQ(e.target(), &outer);  // the outer dispatch's target came back
  Event fresh("t");
  inner.dispatchEvent(fresh);
  EXPECT_EQ(fresh.target(), &inner);  // a fresh event keeps the last dispatcher
}

TEST(EventDispatcher, StopFlagsSurviveARedispatchOfTheSameObject) {
  Node root("root");
  Node child("child", &root);
  std::string log;
  child.addEventListener("b", record(log, "1"));
  child.addEventListener("b", record(log, "2"));
  root.addEventListener("b", record(log, "r"));
  Event immediate("b", true);
  // A flag set before the dispatch is not cleared by dispatchEvent. The first listener still runs,
  // and the stop takes effect after it.
  immediate.stopImmediatePropagation();
  child.dispatchEvent(immediate);
  EXPECT_EQ(log, "1");
  log.clear();
  Event propagation("b", true);
  propagation.stopPropagation();
  child.dispatchEvent(propagation);
  // With stopPropagation set beforehand, both child listeners run and root is skipped.
  EXPECT_EQ(log, "12");
}

TEST(EventDispatcher, RemoveAllListeners) {
  EventDispatcher d;
  d.addEventListener("a", EventListener([] {}));
  d.addEventListener("b", EventListener([] {}));
  d.removeEventListeners("a");
  EXPECT_FALSE(d.hasEventListener("a"));
  EXPECT_TRUE(d.hasEventListener("b"));
  // An empty type removes the listeners of every type.
  d.removeEventListeners("");
  EXPECT_FALSE(d.hasEventListener("b"));
}

TEST(EventDispatcher, ASharedDispatcherOutlivesItsOwnDispatch) {
  auto d = std::make_shared<EventDispatcher>();
  std::weak_ptr<EventDispatcher> weak = d;
  bool after = false;
  std::shared_ptr<EventDispatcher>* owner = &d;
  // This drops the only shared_ptr while the dispatch is running.
  d->addEventListener("x", EventListener([&] { owner->reset(); }));
  d->addEventListener("x", EventListener([&] { after = !weak.expired(); }));
  EventDispatcher* raw = d.get();
  raw->dispatchEventWith("x");
  // The second listener still runs and finds the dispatcher alive. The dispatch keeps it alive
  // until it returns, and only then is it freed.
  EXPECT_TRUE(after);
  EXPECT_TRUE(weak.expired());
}

TEST(EventSubclasses, DataAndText) {
  engine::events::ResizeEvent resize("resize", 1024, 768);
  EXPECT_EQ(resize.width(), 1024);
  EXPECT_EQ(resize.height(), 768);
  // A resize event carries its size as a Point in its data.
  auto point = resize.data().as<platform::geom::Point>();
  ASSERT_TRUE(point);
  EXPECT_EQ(point->x, 1024);
  EXPECT_EQ(point->y, 768);
  engine::events::KeyboardEvent key("keyDown", 0, 13);
  EXPECT_EQ(key.data().toNumber(), 13);
  // A keyboard event carries its key code as data and does not bubble.
  EXPECT_FALSE(key.bubbles());
  engine::events::EnterFrameEvent frame("enterFrame", 0.25);
  EXPECT_EQ(frame.passedTime(), 0.25);
  // toString names the event's class, so the subclass shows as KeyboardEvent.
  EXPECT_EQ(Event("added", true).toString(), "[Event type=\"added\" bubbles=true]");
  EXPECT_EQ(key.toString(), "[KeyboardEvent type=\"keyDown\" bubbles=false]");
}
