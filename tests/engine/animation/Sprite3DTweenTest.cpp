/*
 * Checks that Sprite3D's depth properties (z, pivotZ, scaleZ and the three rotations) can be
 * tweened by name through two paths: the Juggler's tween and the Motion library's to. Each test
 * runs a one-second tween to its midpoint and then to its end. The expected values come from a
 * table that pairs each name with its start value, its end value and its getter. A 2D property (x
 * or alpha) is tweened alongside, so depth names are shown to work next to ordinary ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Juggler.h"
#include "engine/animation/Linear.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/gpu/Sprite3D.h"
#include "tests/engine/animation/MotionFixture.h"

using engine::display::Sprite3D;
using platform::VariantMap;

namespace {

// The depth properties with their values on a new sprite and an end value to tween to.
const struct {
  const char* name;
  double start;
  double end;
  // Pointer to a const member getter, so one loop can read any row's property as
  // ((*sprite).*p.get)().
  double (Sprite3D::*get)() const;
} kDepthProperties[] = {
    {"z", 0, 40, &Sprite3D::z},
    {"pivotZ", 0, -10, &Sprite3D::pivotZ},
    {"scaleZ", 1, 3, &Sprite3D::scaleZ},
    {"rotationX", 0, 1.2, &Sprite3D::rotationX},
    {"rotationY", 0, -0.8, &Sprite3D::rotationY},
    {"rotationZ", 0, 0.6, &Sprite3D::rotationZ},
};

class Sprite3DTweenTest : public MotionFixture {};

TEST_F(Sprite3DTweenTest, TheJugglersTweensMoveTheDepthPropertiesByName) {
  for (const auto& p : kDepthProperties) {
    auto sprite = std::make_shared<Sprite3D>();
    engine::animation::Juggler juggler;
    // Each row gets a fresh sprite and juggler, so earlier tweens cannot touch it. x runs from 0
    // to 100, so the check after half a second expects 50.
    juggler.tween(sprite, 1, VariantMap{{p.name, p.end}, {"x", 100}});
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(((*sprite).*p.get)(), (p.start + p.end) / 2) << p.name;
    EXPECT_DOUBLE_EQ(sprite->x(), 50) << p.name;
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(((*sprite).*p.get)(), p.end) << p.name;
  }
}

TEST_F(Sprite3DTweenTest, TheLibrarysMotionsMoveTheDepthPropertiesByName) {
  auto sprite = std::make_shared<Sprite3D>();
  engine::motion::Vars vars;
  for (const auto& p : kDepthProperties) vars.set(p.name, p.end);
  // easeNone makes progress linear, so at 500 ms each property sits at (start + end) / 2. For
  // example, scaleZ goes 1 to 3 and reads 2, and alpha goes 1 to 0 and reads 0.5.
  vars.set("alpha", 0).ease(engine::motion::Linear::easeNone);
  engine::motion::Motion::to(sprite, 1, vars);
  frame(500);
  for (const auto& p : kDepthProperties) EXPECT_NEAR(((*sprite).*p.get)(), (p.start + p.end) / 2, 1e-12) << p.name;
  EXPECT_DOUBLE_EQ(sprite->alpha(), 0.5);
  frame(500);
  for (const auto& p : kDepthProperties) EXPECT_DOUBLE_EQ(((*sprite).*p.get)(), p.end) << p.name;
}

}  // namespace
