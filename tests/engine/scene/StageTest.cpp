/*
 * Tests for the stage: delivery of enter-frame events, the list of objects registered for them,
 * hit tests on the stage edges, setters the stage refuses, and its camera values. An object is
 * registered with the stage it is on while it has enter-frame listeners. Registration follows the
 * object when it changes stage and ends with its last listener, with dispose, or when the object
 * is destroyed. Each frame is delivered in registration order with one reused event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/EnterFrameEvent.h"
#include "platform/Errors.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace scene_test {
namespace {

using engine::events::EnterFrameEvent;
using engine::events::Event;

// Records "name:passedTime" and the event's address for each frame an object receives.
// std::to_string writes six decimals, so 0.25 becomes "0.250000".
struct FrameLog {
  std::vector<std::string> entries;
  std::vector<const Event*> events;

  void listen(DisplayObject& object) {
    std::string name = object.name();
    // The listener holds this, so the log must outlive the object's listeners.
    object.addEventListener(Event::ENTER_FRAME, [this, name](EnterFrameEvent& e) {
      entries.push_back(name + ":" + std::to_string(e.passedTime()));
      events.push_back(&e);
    });
  }
};

TEST(StageTest, EnterFrameGoesToRegisteredObjectsInRegistrationOrder) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto a = box(1, 1, 0, 0, "a");
  auto b = box(1, 1, 0, 0, "b");
  stage->addChild(b);
  stage->addChild(a);
  FrameLog log;
  log.listen(*a);
  log.listen(*b);
  stage->advanceTime(0.25);
  stage->advanceTime(0.5);
  // a listened before b, so it comes first, even though b was added to the stage first.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"a:0.250000", "b:0.250000", "a:0.500000", "b:0.500000"}));
  // The first and last events seen have the same address, so one event is reused across frames.
  EXPECT_EQ(log.events.front(), log.events.back());  // one reused event
}

TEST(StageTest, ObjectRemovedDuringTheFrameStillGetsThatFrameOnly) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto a = box(1, 1, 0, 0, "a");
  auto b = box(1, 1, 0, 0, "b");
  stage->addChild(a);
  stage->addChild(b);
  FrameLog log;
  log.listen(*a);
  log.listen(*b);
  // Nothing else holds b: it must stay alive until the delivery ends.
  std::weak_ptr<Box> weakB = b;
  b.reset();
  // This listener is added after the logging one, so a logs the frame before it removes b. b is
  // still delivered that frame.
  a->addEventListener(Event::ENTER_FRAME, [&] {
    if (auto locked = weakB.lock()) locked->removeFromParent();
  });
  stage->advanceTime(1);
  // Once delivery ends, the last reference to b is gone.
  EXPECT_TRUE(weakB.expired());
  stage->advanceTime(2);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"a:1.000000", "b:1.000000", "a:2.000000"}));
}

TEST(StageTest, StageReceivesEnterFrameOnlyWhenItListens) {
  auto stage = std::make_shared<Stage>(100, 100);
  stage->setName("stage");
  auto child = box(1, 1, 0, 0, "child");
  stage->addChild(child);
  FrameLog log;
  log.listen(*child);
  stage->advanceTime(1);
  log.listen(*stage);
  stage->advanceTime(2);
  // The stage gets no frame until it listens. It then comes after child, as the later
  // registration.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"child:1.000000", "child:2.000000", "stage:2.000000"}));
}

TEST(StageTest, EnterFrameRegistrationFollowsListenersAndTheObjectsOwnStage) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto other = std::make_shared<Stage>(50, 50);
  auto holder = sprite();
  auto object = box(1, 1);
  std::function<void()> noop = [] {};
  engine::events::EventListener first([] {});
  engine::events::EventListener second([] {});

  // The object is not on a stage, so there is no list to join.
  object->addEventListener(Event::ENTER_FRAME, first);  // off stage: nothing to register with
  holder->addChild(object);
  EXPECT_TRUE(stage->enterFrameListeners().empty());
  stage->addChild(holder);
  EXPECT_EQ(stage->enterFrameListeners().size(), 1u);
  object->addEventListener(Event::ENTER_FRAME, second);  // a second listener does not register again
  EXPECT_EQ(stage->enterFrameListeners().size(), 1u);
  stage->addChild(object);  // moving within the stage
  EXPECT_EQ(stage->enterFrameListeners().size(), 1u);

  // Joining another stage moves the registration there and takes it off the first stage's list.
  other->addChild(object);  // registers with its own stage, not with another
  EXPECT_TRUE(stage->enterFrameListeners().empty());
  EXPECT_EQ(other->enterFrameListeners().size(), 1u);

  object->removeEventListener(Event::ENTER_FRAME, first);
  EXPECT_EQ(other->enterFrameListeners().size(), 1u);
  object->removeEventListener(Event::ENTER_FRAME, second);  // the last one, while on stage
  EXPECT_TRUE(other->enterFrameListeners().empty());
  // Once the last listener is gone, the object also drops its ADDED_TO_STAGE listener.
  EXPECT_FALSE(object->hasEventListener(Event::ADDED_TO_STAGE));
}

TEST(StageTest, RemovingAllListenersWithAnEmptyTypeEndsTheRegistration) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto object = box(1, 1, 0, 0, "o");
  stage->addChild(object);
  FrameLog log;
  log.listen(*object);
  // Removing every listener also removes the last enter-frame one, which ends the registration.
  object->removeEventListeners("");
  EXPECT_TRUE(stage->enterFrameListeners().empty());
  log.listen(*object);  // registering again lists the object once
  EXPECT_EQ(stage->enterFrameListeners().size(), 1u);
  stage->advanceTime(1);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"o:1.000000"}));
  // dispose takes the object off the list as well.
  object->dispose();
  EXPECT_TRUE(stage->enterFrameListeners().empty());
}

TEST(StageTest, DestroyedObjectLeavesTheEnterFrameList) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto object = box(1, 1);
  stage->addChild(object);
  object->addEventListener(Event::ENTER_FRAME, [] {});
  // Without its stage listeners the object is not told when it leaves the stage.
  object->removeEventListeners(Event::REMOVED_FROM_STAGE);
  object->removeFromParent();
  // The object is off the stage but still listed, because it never heard that it left.
  EXPECT_EQ(stage->enterFrameListeners().size(), 1u);
  object.reset();
  // Destroying the object removes it from the list, so the next frame cannot reach it.
  EXPECT_TRUE(stage->enterFrameListeners().empty());
  stage->advanceTime(1);  // must not reach the destroyed object
}

TEST(StageTest, ListenersSurviveTheirStage) {
  auto object = box(1, 1);
  object->addEventListener(Event::ENTER_FRAME, [] {});
  {
    auto stage = std::make_shared<Stage>(100, 100);
    stage->addChild(object);
  }
  EXPECT_EQ(object->stage(), nullptr);
  // The stage was destroyed while the object was on it. stage() now reads null, so removing
  // listeners has no stage to unregister from.
  object->removeEventListeners();  // must not reach the destroyed stage
}

TEST(StageTest, HitTestEdges) {
  auto stage = std::make_shared<Stage>(100, 80);
  // Unlike Box, the stage counts its right and bottom edges as inside: (100, 80) on a 100×80 stage
  // is a hit. Any point beyond them is not.
  EXPECT_EQ(stage->hitTest(Point(100, 80)), stage.get());
  EXPECT_EQ(stage->hitTest(Point(0, 0)), stage.get());
  EXPECT_EQ(stage->hitTest(Point(-0.5, 10)), nullptr);
  EXPECT_EQ(stage->hitTest(Point(10, 80.5)), nullptr);
  auto child = box(10, 10, 5, 5);
  stage->addChild(child);
  EXPECT_EQ(stage->hitTest(Point(6, 6), true), child.get());
  stage->setTouchable(false);
  // An untouchable stage blocks touch hits on its children too.
  EXPECT_EQ(stage->hitTest(Point(6, 6), true), nullptr);
}

TEST(StageTest, RefusedSetters) {
  auto stage = std::make_shared<Stage>(100, 100);
  struct Case { std::function<void()> set; const char* message; } cases[] = {
      {[&] { stage->setWidth(1); }, "Cannot set width of stage"},
      {[&] { stage->setHeight(1); }, "Cannot set height of stage"},
      {[&] { stage->setX(1); }, "Cannot set x-coordinate of stage"},
      {[&] { stage->setY(1); }, "Cannot set y-coordinate of stage"},
      {[&] { stage->setScaleX(2); }, "Cannot scale stage"},
      {[&] { stage->setScaleY(2); }, "Cannot scale stage"},
      {[&] { stage->setRotation(1); }, "Cannot rotate stage"},
      {[&] { stage->setSkewX(1); }, "Cannot skew stage"},
      {[&] { stage->setSkewY(1); }, "Cannot skew stage"},
      {[&] { stage->setFilter(nullptr); }, "Cannot add filter to stage. Add it to 'root' instead!"},
  };
  // Each refused setter throws IllegalOperationError with its own message.
  for (const auto& c : cases) {
    try {
      c.set();
      ADD_FAILURE() << c.message;
    } catch (const platform::IllegalOperationError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // The refused writes changed nothing.
  EXPECT_EQ(stage->x(), 0);
  EXPECT_EQ(stage->scaleX(), 1);
  stage->setAlpha(0.5);  // not refused
  EXPECT_EQ(stage->alpha(), 0.5);
}

TEST(StageTest, CameraAndFocalLength) {
  auto stage = std::make_shared<Stage>(700, 1244);
  // The default field of view is 1.0 radian: focal length = width / (2·tan 0.5).
  double focal = 700 / (2 * std::tan(0.5));
  EXPECT_NEAR(stage->focalLength(), focal, 1e-9);
  stage->setFocalLength(focal);
  EXPECT_NEAR(stage->fieldOfView(), 1.0, 1e-12);
  const auto& camera = stage->cameraPosition();
  EXPECT_NEAR(camera.x, 350, 1e-9);
  // The camera sits at the stage centre, (350, 622), at depth -focalLength.
  EXPECT_NEAR(camera.y, 622, 1e-9);
  EXPECT_NEAR(camera.z, -focal, 1e-9);
  stage->setProjectionOffset(Point(10, -20));
  // The projection offset moves the camera: 350 + 10 = 360.
  EXPECT_NEAR(stage->cameraPosition().x, 360, 1e-9);
  // In the space of a child moved by (100, 0) the camera sits 100 further left.
  auto child = box(1, 1, 100, 0);
  stage->addChild(child);
  // In the space of a child at x 100, the camera's x is 360 - 100 = 260.
  EXPECT_NEAR(stage->getCameraPosition(child.get()).x, 260, 1e-9);
}

}  // namespace
}  // namespace scene_test
