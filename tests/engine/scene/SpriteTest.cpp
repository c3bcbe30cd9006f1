/*
 * Tests for Sprite's clip rectangle and flattening. They check how the clip is mapped into another
 * space, how it limits hit tests and bounds, and how the stored rectangle is copied in and handed
 * out. They also check that flatten sends FLATTEN down to the children and that unflatten clears
 * the flag.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/scene/SceneFixtures.h"

namespace scene_test {
namespace {

void expectRectNear(const Rectangle& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 1e-9);
  EXPECT_NEAR(r.y, y, 1e-9);
  EXPECT_NEAR(r.width, w, 1e-9);
  EXPECT_NEAR(r.height, h, 1e-9);
}

TEST(SpriteTest, ClipRectInAnotherSpace) {
  auto stage = std::make_shared<Stage>(500, 500);
  auto s = sprite();
  s->setX(10);
  s->setY(20);
  stage->addChild(s);
  // With no clip set, the optional is empty.
  EXPECT_FALSE(s->getClipRect(stage.get()).has_value());
  Rectangle clip(0, 0, 100, 50);
  s->setClipRect(&clip);
  expectRectNear(*s->getClipRect(stage.get()), 10, 20, 100, 50);
  s->setRotation(M_PI / 2);
  Rectangle into;
  s->getClipRect(stage.get(), &into);
  // Turning (0, 0, 100, 50) by a quarter gives x from -50 to 0 and y from 0 to 100. After the move
  // by (10, 20) that is (-40, 20, 50, 100), a bounding box in stage space.
  expectRectNear(into, -40, 20, 50, 100);
}

TEST(SpriteTest, ClipRectLimitsHitTestsAndBounds) {
  auto s = sprite();
  auto child = box(200, 200, -20, -20);
  s->addChild(child);
  Rectangle clip(0, 0, 100, 50);
  s->setClipRect(&clip);
  // (150, 10) lies inside the child but outside the clip, so there is no hit.
  EXPECT_EQ(s->hitTest(Point(150, 10)), nullptr);
  EXPECT_EQ(s->hitTest(Point(50, 10)), child.get());
  // With a clip the bounds are the clip itself. Without one they are the child's full 200×200 box
  // from (-20, -20).
  expectRectNear(s->getBounds(s.get()), 0, 0, 100, 50);
  s->setClipRect(nullptr);
  expectRectNear(s->getBounds(s.get()), -20, -20, 200, 200);
}

TEST(SpriteTest, ClipRectIsCopiedInAndSharedOut) {
  auto s = sprite();
  Rectangle clip(0, 0, 10, 10);
  s->setClipRect(&clip);
  // The sprite keeps its own copy, so changing the caller's rectangle later has no effect.
  clip.width = 99;
  EXPECT_EQ(s->clipRect()->width, 10);
  // clipRect() returns the stored rectangle itself, so writing through it changes the clip.
  s->clipRect()->width = 30;
  EXPECT_EQ(s->getClipRect(s.get())->width, 30);
  Rectangle next(1, 2, 3, 4);
  Rectangle* stored = s->clipRect();
  s->setClipRect(&next);
  // A second setClipRect reuses the same storage, so earlier pointers stay valid and see the new
  // values.
  EXPECT_EQ(s->clipRect(), stored);  // written into the existing rectangle
  EXPECT_TRUE(stored->equals(next));
}

TEST(SpriteTest, FlattenRequestsAndBroadcasts) {
  auto s = sprite();
  auto child = box(1, 1);
  s->addChild(child);
  int heard = 0;
  child->addEventListener(engine::events::Event::FLATTEN, [&] { ++heard; });
  EXPECT_FALSE(s->isFlattened());
  s->flatten();
  EXPECT_TRUE(s->isFlattened());
  // flatten sends FLATTEN to the child once.
  EXPECT_EQ(heard, 1);
  s->unflatten();
  EXPECT_FALSE(s->isFlattened());
}

}  // namespace
}  // namespace scene_test
