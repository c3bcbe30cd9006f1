/*
 * Drives TouchProcessor against a small stage, with a group G holding box A near the origin and
 * box B 200 units to its right, and checks the touch events it dispatches. Tests feed raw input
 * with enqueue and then call advanceTime, which is when queued input turns into "touch" events.
 * Every event that reaches the stage is recorded as a Batch of "id:phase" strings. Keyboard events
 * dispatched on the stage carry modifier state to the processor. A static marker factory supplies
 * the overlay for simulated multitouch, so it has to be reset after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixtures.h"
#include "engine/scene/KeyboardEvent.h"
#include "engine/scene/MultitouchMarker.h"
#include "engine/scene/TouchEvent.h"
#include "engine/scene/TouchPhase.h"
#include "engine/scene/TouchProcessor.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemCursor.h"

using namespace scene_test;
using engine::events::Touch;
using engine::events::TouchEvent;
using engine::events::TouchPhase;
using engine::events::TouchProcessor;

namespace {

// The overlay of simulated multitouch, reduced to its geometry.
class FakeMarker : public Sprite, public engine::events::MultitouchMarker {
 public:
  // Moves the real marker to x,y; with withCenter the centre shifts by the same delta, so the
  // mirrored finger keeps its offset and the pair moves as one.
  void moveMarker(double x, double y, bool withCenter) override {
    if (withCenter) {
      cx += x - rx;
      cy += y - ry;
    }
    rx = x;
    ry = y;
  }
  void moveCenter(double x, double y) override {
    cx = x;
    cy = y;
  }
  // The simulated finger is the real marker mirrored through the centre: with the centre at
  // 350,500 and the real marker at 100,100 this gives 600,900, the values SimulatedSecondFinger
  // expects.
  double mockX() const override { return 2 * cx - rx; }
  double mockY() const override { return 2 * cy - ry; }
  // Hands out this same object, so the marker the processor puts on the stage is the one the test
  // inspects.
  std::shared_ptr<DisplayObject> markerObject() override { return sharedAs<DisplayObject>(); }
  // Records the disposal so tests can check it, then lets Sprite do its own teardown.
  void dispose() override {
    disposed = true;
    Sprite::dispose();
  }
  // cx, cy is the centre and rx, ry the real marker's position, all starting at the origin.
  double cx = 0, cy = 0, rx = 0, ry = 0;
  bool disposed = false;
};

// One "touch" event as a stage listener saw it: "id:phase" for each touch, in order.
using Batch = std::vector<std::string>;

class TouchProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 700 by 1000 stage; the mouse-leave test relies on the right edge lying at 700.
    stage = std::make_shared<Stage>(700, 1000);
    a = box(100, 100, 0, 0, "A");
    b = box(100, 100, 200, 0, "B");
    group = sprite("G");
    group->addChild(a);
    group->addChild(b);
    stage->addChild(group);
    // The processor is created after the tree is built and dispatches into this stage.
    processor = std::make_unique<TouchProcessor>(stage);
    // This listener sees every event that reaches the stage, so batches holds one entry per
    // dispatched event, in dispatch order.
    stage->addEventListener(TouchEvent::TOUCH, [this](engine::events::Event& e) {
      auto& te = static_cast<TouchEvent&>(e);
      Batch batch;
      for (const auto& t : te.touchList()) batch.push_back(std::to_string(t->id()) + ":" + t->phase());
      batches.push_back(batch);
    });
  }
  // The factory is static and the tests' factories capture locals by reference, so it must be
  // cleared before those locals go away.
  void TearDown() override { TouchProcessor::setMarkerFactory(nullptr); }

  // Sends a keyboard event straight to the stage; the modifier tests below rely on the processor
  // hearing Control and Shift there.
  void key(const char* type, std::uint32_t code) {
    engine::events::KeyboardEvent e(type, 0, code);
    stage->dispatchEvent(e);
  }
  std::shared_ptr<Stage> stage;
  std::shared_ptr<Box> a, b;
  std::shared_ptr<Sprite> group;
  std::unique_ptr<TouchProcessor> processor;
  std::vector<Batch> batches;
};

}  // namespace

// Three phase changes of one id within a single frame are not merged: each goes out as its own
// event, in queue order. The hover after the release keeps the touch current, so one touch
// remains.
TEST_F(TouchProcessorTest, PressAndReleaseInOneFrameGiveSeparateBatches) {
  processor->enqueue(0, TouchPhase::BEGAN, 10, 10);
  processor->enqueue(0, TouchPhase::ENDED, 10, 10);
  processor->enqueue(0, TouchPhase::HOVER, 10, 10);
  processor->advanceTime(0.016);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0], Batch{"0:began"});
  EXPECT_EQ(batches[1], Batch{"0:ended"});
  EXPECT_EQ(batches[2], Batch{"0:hover"});
  EXPECT_EQ(processor->numCurrentTouches(), 1);
}

TEST_F(TouchProcessorTest, FingersOfOneFrameShareABatchAndIdleOnesTurnStationary) {
  std::vector<std::string> onA;
  // Logs the phase A's listener sees, or none if the event holds no touch for A, so any later
  // dispatch along A's chain would show up.
  a->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& e) {
    auto* t = static_cast<TouchEvent&>(e).getTouch(a.get());
    onA.push_back(t ? t->phase() : "none");
  });
  processor->enqueue(1, TouchPhase::BEGAN, 10, 10);
  processor->enqueue(2, TouchPhase::BEGAN, 250, 10);
  processor->advanceTime(0.016);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0], (Batch{"1:began", "2:began"}));
  processor->enqueue(2, TouchPhase::ENDED, 250, 10);
  processor->advanceTime(0.016);
  // An empty frame dispatches nothing, which is why four advances yield only three batches.
  processor->advanceTime(0.016);  // nothing queued: nothing changes
  processor->enqueue(3, TouchPhase::BEGAN, 500, 500);
  processor->advanceTime(0.016);
  ASSERT_EQ(batches.size(), 3u);
  // Finger 1 did not change, yet it rides along as stationary in every later batch while it is
  // still down.
  EXPECT_EQ(batches[1], (Batch{"1:stationary", "2:ended"}));
  EXPECT_EQ(batches[2], (Batch{"1:stationary", "3:began"}));
  EXPECT_EQ(onA, std::vector<std::string>{"began"});  // the idle finger's own chain got nothing more
}

TEST_F(TouchProcessorTest, MultiTapDistanceAndTime) {
  struct Case {
    double dx;
    double wait;
    int expected;
  };
  // dx is the offset of the second press and wait the time before it. 20 and 25 units still count
  // as the same spot but 26 does not; 0.3 s still counts as soon enough but 0.31 s does not.
  for (auto c : {Case{20, 0.25, 2}, Case{26, 0.25, 1}, Case{20, 0.31, 1}, Case{25, 0.1, 2}, Case{0, 0.3, 2}}) {
    // A fresh processor per case, so no tap history carries over; the fixture's processor stays
    // idle.
    TouchProcessor p(stage);
    p.enqueue(0, TouchPhase::BEGAN, 100, 500);
    p.enqueue(0, TouchPhase::ENDED, 100, 500);
    // The first tap is delivered at time zero, so the gap before the second press equals c.wait.
    p.advanceTime(0);
    p.enqueue(0, TouchPhase::BEGAN, 100 + c.dx, 500);
    int tapCount = -1;
    // The probe is attached only for the second frame, so the first tap's began cannot set
    // tapCount; -1 would mean no began reached the stage.
    engine::events::EventListener probe([&](engine::events::Event& e) {
      if (auto* t = static_cast<TouchEvent&>(e).getTouch(stage.get(), TouchPhase::BEGAN)) tapCount = t->tapCount();
    });
    stage->addEventListener(TouchEvent::TOUCH, probe);
    p.advanceTime(c.wait);
    stage->removeEventListener(TouchEvent::TOUCH, probe);
    EXPECT_EQ(tapCount, c.expected) << c.dx << " units after " << c.wait << " s";
  }
}

TEST_F(TouchProcessorTest, TapCountsKeepGrowing) {
  std::vector<int> counts;
  stage->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& e) {
    if (auto* t = static_cast<TouchEvent&>(e).getTouch(stage.get(), TouchPhase::BEGAN)) counts.push_back(t->tapCount());
  });
  // Three taps 10 units and 0.1 s apart, each pressed and released within one frame, count up 1,
  // 2, 3.
  for (int i = 0; i < 3; ++i) {
    processor->enqueue(0, TouchPhase::BEGAN, 300 + i * 10, 300);
    processor->enqueue(0, TouchPhase::ENDED, 300 + i * 10, 300);
    processor->advanceTime(0.1);
  }
  processor->enqueue(0, TouchPhase::BEGAN, 600, 900);  // far away: starts again
  processor->advanceTime(0.1);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(TouchProcessorTest, APressKeepsItsTargetWhereverItMoves) {
  std::string log;
  a->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& e) {
    log += static_cast<TouchEvent&>(e).getTouch(a.get())->phase() + ";";
  });
  // B's listener takes no event and only marks that B was reached.
  b->addEventListener(TouchEvent::TOUCH, [&] { log += "B;"; });
  processor->enqueue(0, TouchPhase::BEGAN, 50, 50);
  processor->advanceTime(0.016);
  processor->enqueue(0, TouchPhase::MOVED, 250, 50);  // over B now
  processor->advanceTime(0.016);
  processor->enqueue(0, TouchPhase::ENDED, 250, 50);
  processor->advanceTime(0.016);
  // Every phase reaches A even after the touch has moved over B, and B never hears it.
  EXPECT_EQ(log, "began;moved;ended;");
}

TEST_F(TouchProcessorTest, HoverMovingBetweenObjectsTellsTheFormerTargetFirst) {
  std::string log;
  // Each listener logs the object's name with + if the event still involves it and - if not.
  auto record = [&](std::shared_ptr<DisplayObject> o) {
    std::string name = o->name();
    o->addEventListener(TouchEvent::TOUCH, [&log, name, o](engine::events::Event& e) {
      auto& te = static_cast<TouchEvent&>(e);
      log += name + (te.interactsWith(o.get()) ? "+" : "-") + " ";
    });
  };
  record(a);
  record(b);
  record(group);
  processor->enqueue(0, TouchPhase::HOVER, 50, 50);
  processor->advanceTime(0.016);
  // The first hover reaches A and its parent G; B is not on that chain.
  EXPECT_EQ(log, "A+ G+ ");
  log.clear();
  // Moving to B sends A a last event in which A no longer interacts, then dispatches along B's
  // chain; G is visited only once for the event.
  processor->enqueue(0, TouchPhase::HOVER, 250, 50);
  processor->advanceTime(0.016);
  EXPECT_EQ(log, "A- G+ B+ ");  // the common ancestor once, on the former chain
}

TEST_F(TouchProcessorTest, AHoveringMouseLeavesByTheNearestEdge) {
  int leftA = 0;
  a->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& e) {
    if (!static_cast<TouchEvent&>(e).interactsWith(a.get())) ++leftA;
  });
  Touch* mouse = nullptr;
  stage->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& e) {
    // The mouse is the only touch, so the front of each list is the mouse.
    mouse = static_cast<TouchEvent&>(e).touchList().front().get();
  });
  processor->enqueue(0, TouchPhase::HOVER, 10, 50);
  processor->advanceTime(0.016);
  EXPECT_EQ(mouse->target(), a.get());
  // Leaving the stage while hovering puts the mouse just outside the nearest edge: at x 10 the
  // left edge is nearest, so x becomes -1 and y is kept.
  processor->enqueueMouseLeftStage();
  processor->advanceTime(0.016);
  EXPECT_EQ(mouse->globalX(), -1);
  EXPECT_EQ(mouse->globalY(), 50);
  // The mouse then has no target, and A hears exactly once that it left.
  EXPECT_EQ(mouse->target(), nullptr);
  EXPECT_EQ(leftA, 1);

  processor->enqueue(0, TouchPhase::HOVER, 300, 300);  // equally far from left and top
  processor->advanceTime(0.016);
  processor->enqueueMouseLeftStage();
  processor->advanceTime(0.016);
  // On a tie the left edge wins over the top.
  EXPECT_EQ(mouse->globalX(), -1);
  EXPECT_EQ(mouse->globalY(), 300);

  processor->enqueue(0, TouchPhase::HOVER, 690, 500);
  processor->advanceTime(0.016);
  processor->enqueueMouseLeftStage();
  processor->advanceTime(0.016);
  // At x 690 the right edge, 10 away, is nearest, giving 701 on the 700-wide stage.
  EXPECT_EQ(mouse->globalX(), 701);
}

TEST_F(TouchProcessorTest, APressedMouseLeavingTheWindowStays) {
  processor->enqueue(0, TouchPhase::BEGAN, 10, 50);
  processor->advanceTime(0.016);
  std::size_t before = batches.size();
  processor->enqueueMouseLeftStage();
  processor->advanceTime(0.016);
  // With the button held, leaving the stage sends no event at all.
  EXPECT_EQ(batches.size(), before);
}

TEST_F(TouchProcessorTest, FocusLossInTheMiddleOfAPressEndsIt) {
  std::vector<std::string> onA;
  a->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& e) {
    onA.push_back(static_cast<TouchEvent&>(e).getTouch(a.get())->phase());
  });
  processor->enqueue(0, TouchPhase::BEGAN, 50, 50);
  processor->advanceTime(0.016);
  processor->enqueue(0, TouchPhase::MOVED, 60, 50);  // still queued when the focus goes
  platform::events::NativeEvent deactivate("deactivate");
  // Focus loss acts at once, without waiting for advanceTime: the pressed touch ends at A and the
  // queued move is dropped.
  platform::desktop::NativeApplication::nativeApplication().dispatchEvent(deactivate);
  EXPECT_EQ(onA, (std::vector<std::string>{"began", "ended"}));
  EXPECT_EQ(processor->numCurrentTouches(), 0);
  processor->advanceTime(0.016);
  EXPECT_EQ(onA.size(), 2u);  // the queue was emptied too
  // A disposed processor no longer hears focus loss.
  processor->dispose();
  processor->enqueue(0, TouchPhase::BEGAN, 50, 50);
  processor->advanceTime(0.016);
  platform::desktop::NativeApplication::nativeApplication().dispatchEvent(deactivate);
  // After dispose, enqueue and advanceTime still work; only the focus-loss hook is gone, so the
  // new press stays current.
  EXPECT_EQ(processor->numCurrentTouches(), 1);
}

TEST_F(TouchProcessorTest, SimulatedSecondFinger) {
  std::shared_ptr<FakeMarker> marker;
  // The factory runs when simulation is switched on and hands back the marker the test keeps.
  TouchProcessor::setMarkerFactory([&] {
    marker = std::make_shared<FakeMarker>();
    return marker;
  });
  processor->setSimulateMultitouch(true);
  ASSERT_TRUE(processor->simulateMultitouch());
  // The marker joins the stage hidden.
  EXPECT_EQ(marker->parent(), stage.get());
  EXPECT_FALSE(marker->visible());

  processor->enqueue(0, TouchPhase::HOVER, 100, 100);
  processor->advanceTime(0.016);
  // Holding Control shows the marker; the mock touch, id 1, appears in the next frame beside the
  // real one.
  key("keyDown", platform::events::Keyboard::CONTROL);
  EXPECT_TRUE(marker->visible());
  processor->advanceTime(0.016);
  EXPECT_EQ(batches.back(), (Batch{"0:hover", "1:hover"}));
  EXPECT_EQ(marker->mockX(), 600);
  EXPECT_EQ(marker->mockY(), 900);

  // Pressing the real finger presses the mock finger in the same batch.
  processor->enqueue(0, TouchPhase::BEGAN, 100, 100);
  processor->advanceTime(0.016);
  EXPECT_EQ(batches.back(), (Batch{"0:began", "1:began"}));

  // Releasing Control ends only the mock finger and hides the marker; the unchanged real finger is
  // reported as stationary.
  key("keyUp", platform::events::Keyboard::CONTROL);
  processor->advanceTime(0.016);
  EXPECT_EQ(batches.back(), (Batch{"0:stationary", "1:ended"}));
  EXPECT_FALSE(marker->visible());

  // Switching simulation off disposes the marker and takes it off the stage.
  processor->setSimulateMultitouch(false);
  EXPECT_TRUE(marker->disposed);
  EXPECT_EQ(marker->parent(), nullptr);
}

TEST_F(TouchProcessorTest, DisposeTakesTheMarkerOffTheStage) {
  std::shared_ptr<FakeMarker> marker;
  TouchProcessor::setMarkerFactory([&] {
    marker = std::make_shared<FakeMarker>();
    return marker;
  });
  processor->setSimulateMultitouch(true);
  // Dispose while simulation is still on must dispose and detach the marker as well.
  processor->dispose();
  EXPECT_TRUE(marker->disposed);
  EXPECT_EQ(marker->parent(), nullptr);
  EXPECT_FALSE(stage->contains(marker.get()));
}

TEST_F(TouchProcessorTest, WithoutAMarkerSimulationStaysOff) {
  // With no marker factory in place, switching simulation on has no effect and it still reads
  // false.
  processor->setSimulateMultitouch(true);
  EXPECT_FALSE(processor->simulateMultitouch());
  // Shift still reaches the event as a modifier, and it creates no second touch.
  key("keyDown", platform::events::Keyboard::SHIFT);
  processor->enqueue(0, TouchPhase::BEGAN, 10, 10);
  bool shift = false;
  stage->addEventListener(TouchEvent::TOUCH, [&](engine::events::Event& e) { shift = static_cast<TouchEvent&>(e).shiftKey(); });
  processor->advanceTime(0.016);
  EXPECT_TRUE(shift);
  EXPECT_EQ(processor->numCurrentTouches(), 1);
}

TEST_F(TouchProcessorTest, AHandCursorObjectShowsTheHandWhileThePointerIsOverIt) {
  using platform::ui::Mouse;
  using platform::ui::SystemCursor;
  // Mouse state is static; this destructor puts it back however the test returns.
  struct Restore {
    ~Restore() {
      Mouse::setSupportsCursor(true);
      Mouse::setCursor("auto");
    }
  } restore;
  a->setUseHandCursor(true);
  auto hover = [&](double x, double y) {
    processor->enqueue(0, TouchPhase::HOVER, x, y);
    processor->advanceTime(0.016);
  };

  hover(10, 50);
  // While the pointer is over A, the cursor name is button and the system pointer shows the hand.
  EXPECT_EQ(Mouse::cursor(), "button");
  EXPECT_EQ(SystemCursor::shape(), SystemCursor::Shape::Hand);
  hover(250, 50);  // over B: A hears that the pointer left
  EXPECT_EQ(Mouse::cursor(), "auto");
  EXPECT_EQ(SystemCursor::shape(), SystemCursor::Shape::Arrow);
  // Leaving the stage from over A also resets the cursor.
  hover(20, 60);
  processor->enqueueMouseLeftStage();
  processor->advanceTime(0.016);
  EXPECT_EQ(Mouse::cursor(), "auto");

  // A press keeps the hand until the touch ends.
  processor->enqueue(0, TouchPhase::BEGAN, 10, 50);
  processor->advanceTime(0.016);
  EXPECT_EQ(Mouse::cursor(), "button");
  processor->enqueue(0, TouchPhase::ENDED, 10, 50);
  processor->advanceTime(0.016);
  EXPECT_EQ(Mouse::cursor(), "auto");

  // Without a mouse cursor the name follows but the pointer keeps its shape.
  Mouse::setSupportsCursor(false);
  hover(10, 50);
  EXPECT_EQ(Mouse::cursor(), "button");
  EXPECT_EQ(SystemCursor::shape(), SystemCursor::Shape::Arrow);
  Mouse::setSupportsCursor(true);
  // Turning support back on applies the hand at once, without another frame.
  EXPECT_EQ(SystemCursor::shape(), SystemCursor::Shape::Hand);
  // Moves off A first, so the cursor is back to auto before the flag is cleared.
  hover(250, 50);

  // Switched off, the object no longer touches the cursor.
  a->setUseHandCursor(false);
  hover(10, 50);
  EXPECT_EQ(Mouse::cursor(), "auto");
}
