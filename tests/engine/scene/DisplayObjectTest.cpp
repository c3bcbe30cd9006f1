/*
 * Tests for the display object's transform, its derived properties and its scene-graph queries,
 * all run against Box leaves and Sprite containers from the scene fixtures. They check how the
 * local matrix is built from pivot, scale, skew, rotation and position, and that writing a matrix
 * back is decomposed into those properties. They also cover conversions between coordinate spaces,
 * hit tests, pivot alignment and width-driven scaling. The last tests cover root, base and stage
 * lookup, and the table that reads and writes properties by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/AbstractMethodError.h"
#include "platform/Errors.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace scene_test {
namespace {

constexpr double kPi = M_PI;

// Compares all six fields of a matrix, each within 1e-9.
void expectMatrixNear(const Matrix& m, double a, double b, double c, double d, double tx, double ty) {
  EXPECT_NEAR(m.a, a, 1e-9);
  EXPECT_NEAR(m.b, b, 1e-9);
  EXPECT_NEAR(m.c, c, 1e-9);
  EXPECT_NEAR(m.d, d, 1e-9);
  EXPECT_NEAR(m.tx, tx, 1e-9);
  EXPECT_NEAR(m.ty, ty, 1e-9);
}

// Calls f and then reads message() from the caught E. If f returns without throwing, the test is
// marked failed. Any other exception type escapes to gtest, which also fails the test.
template <typename E, typename F>
void expectThrowWithMessage(F f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.message(), message);
  }
}

TEST(DisplayObjectTest, RotatedScaledPivotedObjectMapsItsPivotOntoItsPosition) {
  auto b = box(20, 10, 100, 50);
  b->setRotation(kPi / 2);
  b->setScaleX(2);
  b->setPivotX(10);
  // The pivot is subtracted first, so local (10, 0) becomes the origin, which scale and rotation
  // leave in place. The translation then carries it to the position (100, 50).
  Point p = b->transformationMatrix().transformPoint(Point(10, 0));
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 50, 1e-9);
  // local (11, 0) is one unit right of the pivot: scaled by 2, then turned a quarter to point down
  p = b->transformationMatrix().transformPoint(Point(11, 0));
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 52, 1e-9);
}

TEST(DisplayObjectTest, SkewComposesScaleSkewRotationAndPivot) {
  auto b = box(10, 10, 5, 7);
  b->setScaleX(2);
  b->setSkewX(0.3);
  b->setSkewY(-0.2);
  b->setRotation(0.4);
  b->setPivotX(1);
  b->setPivotY(2);
  // By hand: move by minus the pivot, scale, skew, rotate, move to (x, y).
  auto map = [](double x, double y) {
    x -= 1, y -= 2;
    x *= 2;
    // Skew turns each axis on its own: the x axis by skewY, to (cos, sin), and the y axis by
    // skewX, to (-sin, cos).
    double sx = std::cos(-0.2) * x - std::sin(0.3) * y, sy = std::sin(-0.2) * x + std::cos(0.3) * y;
    double rx = std::cos(0.4) * sx - std::sin(0.4) * sy, ry = std::sin(0.4) * sx + std::cos(0.4) * sy;
    return Point(rx + 5, ry + 7);
  };
  // The three points include the origin and points on both sides of the pivot, so a wrong step
  // order would show in at least one of them.
  for (Point local : {Point(0, 0), Point(1, 2), Point(3, -4)}) {
    Point expected = map(local.x, local.y);
    Point actual = b->transformationMatrix().transformPoint(local);
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
  }
}

TEST(DisplayObjectTest, AnglesAreNormalisedAndAlphaIsClamped) {
  auto b = box(1, 1);
  // 3π/2 comes back as 3π/2 - 2π = -π/2, and -3π/2 comes back as -3π/2 + 2π = π/2. Because π
  // itself is kept exactly, the range is (-π, π].
  b->setRotation(3 * kPi / 2);
  EXPECT_NEAR(b->rotation(), -kPi / 2, 1e-12);
  b->setSkewX(-3 * kPi / 2);
  EXPECT_NEAR(b->skewX(), kPi / 2, 1e-12);
  b->setRotation(kPi);
  EXPECT_EQ(b->rotation(), kPi);

  // Alpha is clamped to [0, 1]. Values inside the range, including both ends, come back unchanged.
  struct Case { double in, out; } cases[] = {{1.5, 1}, {-0.2, 0}, {0.25, 0.25}, {1, 1}, {0, 0}};
  for (auto c : cases) {
    b->setAlpha(c.in);
    EXPECT_EQ(b->alpha(), c.out) << c.in;
  }
  // NaN is not clamped to either end: it is stored as NaN.
  b->setAlpha(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(b->alpha()));
}

TEST(DisplayObjectTest, CachedMatrixIsRebuiltOnlyAfterAChange) {
  auto b = box(1, 1, 3, 4);
  // A reference to the cached matrix. The test then checks that the same address is returned after
  // writes that do not change the matrix.
  const Matrix& m = b->transformationMatrix();
  EXPECT_EQ(m.tx, 3);
  b->setX(3);  // same value
  b->setAlpha(0.5);  // not part of the matrix
  EXPECT_EQ(&b->transformationMatrix(), &m);
  b->setX(9);
  EXPECT_EQ(b->transformationMatrix().tx, 9);
  // NaN compares unequal to everything, yet the new x must still reach the matrix.
  b->setX(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(b->transformationMatrix().tx));
}

TEST(DisplayObjectTest, WritingTheMatrixDerivesTheProperties) {
  auto b = box(1, 1);
  b->setPivotX(5);
  Matrix rotation;
  rotation.rotate(0.5);
  rotation.translate(3, 4);
  // The matrix is a rotation of 0.5 followed by a move of (3, 4). Decomposing it gives rotation
  // 0.5, no skew, unit scale and position (3, 4). The earlier pivot is cleared to 0.
  b->setTransformationMatrix(rotation);
  EXPECT_NEAR(b->rotation(), 0.5, 1e-12);
  EXPECT_EQ(b->skewX(), 0);
  EXPECT_EQ(b->skewY(), 0);
  EXPECT_NEAR(b->scaleX(), 1, 1e-12);
  EXPECT_NEAR(b->scaleY(), 1, 1e-12);
  EXPECT_EQ(b->pivotX(), 0);
  EXPECT_EQ(b->x(), 3);
  EXPECT_EQ(b->y(), 4);

  Matrix halfTurn;
  halfTurn.rotate(kPi);
  b->setTransformationMatrix(halfTurn);
  // A half turn is read back as a scale of -1 on both axes with rotation 0, not as rotation π.
  EXPECT_NEAR(b->scaleX(), -1, 1e-12);
  EXPECT_NEAR(b->scaleY(), -1, 1e-12);
  EXPECT_NEAR(b->rotation(), 0, 1e-12);

  // With a and b both zero the first column has no direction, and skewY is read as 0.
  b->setTransformationMatrix(Matrix(0, 0, 1, 1, 0, 0));
  EXPECT_EQ(b->skewY(), 0);
}

TEST(DisplayObjectTest, TransformationMatrixBetweenSpaces) {
  auto root = sprite("root");
  auto a = box(10, 10, 5, 6);
  auto b = box(10, 10, -3, 2);
  a->setRotation(0.3);
  b->setScaleX(2);
  root->addChild(a);
  root->addChild(b);

  // Towards itself the result is the identity. Towards its parent it is the object's own local
  // matrix.
  expectMatrixNear(a->getTransformationMatrix(a.get()), 1, 0, 0, 1, 0, 0);
  const Matrix& local = a->transformationMatrix();
  expectMatrixNear(a->getTransformationMatrix(root.get()), local.a, local.b, local.c, local.d, local.tx, local.ty);

  Matrix expected = a->transformationMatrix();
  Matrix inverse = b->transformationMatrix();
  inverse.invert();
  // Towards a sibling: the object's matrix followed by the inverse of the sibling's matrix.
  expected.concat(inverse);
  Matrix result;
  // The result is written into the optional out matrix and also returned by value, so the two must
  // match.
  Matrix returned = a->getTransformationMatrix(b.get(), &result);
  expectMatrixNear(result, expected.a, expected.b, expected.c, expected.d, expected.tx, expected.ty);
  EXPECT_TRUE(returned.equals(result));

  // Towards a child: the inverse of the child's own matrix.
  auto inner = sprite();
  auto leaf = box(1, 1, 7, 8);
  inner->addChild(leaf);
  // The leaf sits at (7, 8), so the inverse matrix has tx -7 and ty -8.
  expectMatrixNear(inner->getTransformationMatrix(leaf.get()), 1, 0, 0, 1, -7, -8);

  auto stranger = box(1, 1);
  // An object with no common ancestor cannot be related to this one, so the call throws.
  expectThrowWithMessage<platform::ArgumentError>([&] { a->getTransformationMatrix(stranger.get()); },
                                                  "Object not connected to target");
}

TEST(DisplayObjectTest, LocalAndGlobalConversionsAreInverse) {
  auto root = sprite();
  auto inner = sprite();
  auto leaf = box(1, 1, 10, 0);
  root->setX(100);
  inner->setScaleX(2);
  inner->setRotation(0.7);
  leaf->setPivotY(3);
  root->addChild(inner);
  inner->addChild(leaf);
  // The point is mapped up through leaf, inner and root and then back down, so it must return as
  // (1, 2) within rounding.
  Point global = leaf->localToGlobal(Point(1, 2));
  Point local = leaf->globalToLocal(global);
  EXPECT_NEAR(local.x, 1, 1e-9);
  EXPECT_NEAR(local.y, 2, 1e-9);
  // Global means the space of the topmost ancestor: its own placement is not part of it.
  Point into;
  root->localToGlobal(Point(1, 1), &into);
  EXPECT_EQ(into.x, 1);
  // inner is scaled by 2 and turned by 0.7, so local (1, 0) lands at (2·cos 0.7, 2·sin 0.7).
  // root's x of 100 is not applied.
  inner->localToGlobal(Point(1, 0), &into);
  EXPECT_NEAR(into.x, 2 * std::cos(0.7), 1e-12);
}

TEST(DisplayObjectTest, HitTestForTouchSkipsInvisibleAndUntouchable) {
  auto b = box(10, 10);
  // With forTouch set, an invisible or untouchable object is not hit. Without forTouch, visibility
  // is ignored.
  EXPECT_EQ(b->hitTest(Point(5, 5), true), b.get());
  EXPECT_EQ(b->hitTest(Point(10, 5)), nullptr);  // right edge is outside
  b->setVisible(false);
  EXPECT_EQ(b->hitTest(Point(5, 5), true), nullptr);
  EXPECT_EQ(b->hitTest(Point(5, 5), false), b.get());
  b->setVisible(true);
  b->setTouchable(false);
  EXPECT_EQ(b->hitTest(Point(5, 5), true), nullptr);
}

TEST(DisplayObjectTest, AlignPivotAndItsErrors) {
  auto b = box(100, 40, 7, 7);
  // With no arguments the pivot goes to the centre of the 100×40 bounds, (50, 20). The position
  // stays at 7, so the object moves on screen instead of keeping its place.
  b->alignPivot();
  EXPECT_EQ(b->pivotX(), 50);
  EXPECT_EQ(b->pivotY(), 20);
  EXPECT_EQ(b->x(), 7);
  // "right" puts the pivot at the full width, 100. "top" puts it at 0.
  b->alignPivot("right", "top");
  EXPECT_EQ(b->pivotX(), 100);
  EXPECT_EQ(b->pivotY(), 0);
  expectThrowWithMessage<platform::ArgumentError>([&] { b->alignPivot("middle"); },
                                                  "Invalid horizontal alignment: middle");
  expectThrowWithMessage<platform::ArgumentError>([&] { b->alignPivot("left", "middle"); },
                                                  "Invalid vertical alignment: middle");
  EXPECT_EQ(b->pivotX(), 0);  // the horizontal part was applied before the error
}

TEST(DisplayObjectTest, WidthAndHeightSetTheScale) {
  auto b = box(100, 50);
  // The width is divided by the unscaled width: 200 / 100 gives scaleX 2, and 25 / 50 gives scaleY
  // 0.5.
  b->setWidth(200);
  EXPECT_EQ(b->scaleX(), 2);
  b->setHeight(25);
  EXPECT_EQ(b->scaleY(), 0.5);
  EXPECT_EQ(b->width(), 200);
  auto flat = box(0, 10);
  flat->setScaleX(3);
  // When the unscaled width is zero the scale cannot be derived. scaleX becomes 1 instead of
  // keeping 3.
  flat->setWidth(50);
  EXPECT_EQ(flat->scaleX(), 1);
}

TEST(DisplayObjectTest, AbstractOperationsThrow) {
  // Bare overrides nothing, so getBounds reaches the base class version.
  class Bare : public DisplayObject {};
  Bare bare;
  expectThrowWithMessage<engine::errors::AbstractMethodError>([&] { bare.getBounds(nullptr); },
                                                              "Method needs to be implemented in subclass");
}

TEST(DisplayObjectTest, RootBaseAndStage) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto top = sprite();
  auto leaf = box(1, 1);
  top->addChild(leaf);
  // Off stage, root and stage are null, but base still finds the topmost ancestor.
  EXPECT_EQ(leaf->root(), nullptr);
  EXPECT_EQ(leaf->stage(), nullptr);
  EXPECT_EQ(leaf->base(), top.get());
  stage->addChild(top);
  // root is the object directly under the stage on the path up, so it is top for both top and
  // leaf. The stage itself has no root.
  EXPECT_EQ(top->root(), top.get());
  EXPECT_EQ(leaf->root(), top.get());
  EXPECT_EQ(leaf->stage(), stage.get());
  EXPECT_EQ(stage->root(), nullptr);
}

TEST(DisplayObjectTest, PublishedPropertiesReadAndWriteByName) {
  auto b = box(10, 10);
  const platform::PropertyTable* table = b->propertyTable();
  ASSERT_NE(table, nullptr);
  for (const char* name : {"x", "y", "scaleX", "scaleY", "alpha", "rotation", "pivotX", "pivotY", "skewX", "skewY",
                           "width", "height"}) {
    const auto* property = table->find(name);
    ASSERT_NE(property, nullptr) << name;
    // Each property is written on a fresh box, so an earlier write cannot affect a later one. For
    // example, a width written after a scale would give a different result.
    auto fresh = box(10, 10);
    property->set(*fresh, 0.5);
    EXPECT_NEAR(property->get(*fresh), 0.5, 1e-12) << name;
  }
  // An unknown name gives nullptr, not an error.
  EXPECT_EQ(table->find("z"), nullptr);
  auto stage = std::make_shared<Stage>(10, 10);
  // The stage refuses to move: an error, not a crash.
  EXPECT_THROW(stage->propertyTable()->find("x")->set(*stage, 1), platform::IllegalOperationError);
}

}  // namespace
}  // namespace scene_test
