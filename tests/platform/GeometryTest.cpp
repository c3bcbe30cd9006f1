/*
 * Tests the 2D Matrix, Rectangle, Point and Matrix3D types against hand-worked numbers. In both
 * matrix types an appended operation acts after those already present and a prepended one acts
 * before them. Matrix3D stores its 16 values column by column, with the translation in elements 12
 * to 14.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/Errors.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/geom/Vector3D.h"

using namespace platform::geom;
constexpr double kPi = std::numbers::pi;

TEST(Matrix, ConcatAppliesTheArgumentAfter) {
  Matrix m;
  m.translate(10, 0);
  m.scale(2, 3);  // appended: translation is scaled too
  // (1,1) is moved to (11,1) and then scaled to (22,3).
  Point p = m.transformPoint({1, 1});
  EXPECT_DOUBLE_EQ(p.x, 22);
  EXPECT_DOUBLE_EQ(p.y, 3);

  Matrix r;
  // A positive angle turns the x axis toward +y, so (1,0) goes to (0,1).
  r.rotate(kPi / 2);
  Point q = r.transformPoint({1, 0});
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, 1, 1e-12);

  Matrix a(2, 0, 0, 2, 5, 5), b(1, 0, 0, 1, 1, 2);
  // a doubles and moves by (5,5), and b then adds (1,2): (1,1) gives (7,7) and then (8,9).
  a.concat(b);
  Point s = a.transformPoint({1, 1});
  EXPECT_DOUBLE_EQ(s.x, 8);
  EXPECT_DOUBLE_EQ(s.y, 9);
  // The delta form ignores both translations and keeps only the scale, giving (2,2).
  Point d = a.deltaTransformPoint({1, 1});
  EXPECT_DOUBLE_EQ(d.x, 2);
}

TEST(Matrix, InvertUndoesTheTransform) {
  Matrix m(2, 1, -1, 3, 7, -4);
  Matrix inv = m.clone();
  inv.invert();
  Point p = inv.transformPoint(m.transformPoint({3, 5}));
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 5, 1e-12);
  Matrix singular(0, 0, 0, 0, 3, 4);
  singular.invert();
  // With a zero linear part, the test expects that part to stay zero and the translation to be
  // negated.
  EXPECT_TRUE(singular.equals(Matrix(0, 0, 0, 0, -3, -4)));
}

TEST(Rectangle, EdgesAndEmptiness) {
  Rectangle r(0, 0, 10, 5);
  // The left and top edges are inside; the right and bottom edges (x = 10, y = 5) are not.
  EXPECT_TRUE(r.containsPoint({0, 0}));
  EXPECT_FALSE(r.containsPoint({10, 2}));
  EXPECT_FALSE(r.containsPoint({2, 5}));
  EXPECT_TRUE(r.containsPoint({9.999, 4.999}));
  EXPECT_TRUE(Rectangle(0, 0, 0, 5).isEmpty());
  EXPECT_TRUE(Rectangle(0, 0, 5, -1).isEmpty());
  // A NaN width counts as empty.
  EXPECT_TRUE(Rectangle(0, 0, NAN, 1).isEmpty());
  // Rectangles that only touch at x = 10 do not overlap, which gives the default rectangle.
  EXPECT_TRUE(r.intersection(Rectangle(10, 0, 5, 5)).equals(Rectangle()));
  // The overlap runs over x from 5 to 10 and y from 1 to 5: width 5, height 4.
  EXPECT_TRUE(r.intersection(Rectangle(5, 1, 10, 10)).equals(Rectangle(5, 1, 5, 4)));
  EXPECT_TRUE(r.unionWith(Rectangle(20, 20, 1, 1)).equals(Rectangle(0, 0, 21, 21)));
  // An empty rectangle adds nothing to a union.
  EXPECT_TRUE(r.unionWith(Rectangle()).equals(r));
  Rectangle g = r.clone();
  g.inflate(1, 2);
  // Inflating grows every side: x -1, y -2, width 10 + 2, height 5 + 4.
  EXPECT_TRUE(g.equals(Rectangle(-1, -2, 12, 9)));
  g.setRight(20);
  // setRight keeps the left edge at -1, so the width becomes 20 - (-1) = 21.
  EXPECT_DOUBLE_EQ(g.width, 21);
}

TEST(Point, LengthNormalizeDistance) {
  Point p(3, 4);
  EXPECT_DOUBLE_EQ(p.length(), 5);
  // Scales (3,4) to length 10, giving (6,8).
  p.normalize(10);
  EXPECT_DOUBLE_EQ(p.x, 6);
  EXPECT_DOUBLE_EQ(Point::distance({0, 0}, {3, 4}), 5);
  Point zero;
  // Normalizing a zero vector leaves it at zero.
  zero.normalize(1);
  EXPECT_EQ(zero.x, 0);
}

static void expectNear(const Vector3D& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-9);
  EXPECT_NEAR(v.y, y, 1e-9);
  EXPECT_NEAR(v.z, z, 1e-9);
}

TEST(Matrix3D, ColumnOrderAndAppendPrepend) {
  Matrix3D m;
  m.appendTranslation(10, 20, 30);
  EXPECT_EQ(m[12], 10);
  EXPECT_EQ(m[13], 20);
  EXPECT_EQ(m[14], 30);
  m.appendScale(2, 2, 2);  // after the translation
  // (1,1,1) is translated to (11,21,31) and then doubled.
  expectNear(m.transformVector({1, 1, 1}), 22, 42, 62);
  m.prependScale(10, 1, 1);  // before everything
  // (1,0,0) becomes (10,0,0), then (20,20,30), then doubles to (40,40,60).
  expectNear(m.transformVector({1, 0, 0}), 40, 40, 60);
  m.prependTranslation(1, 0, 0);
  // The origin first moves to (1,0,0) and then takes the same path as above.
  expectNear(m.transformVector({0, 0, 0}), 40, 40, 60);
  // Only the two scales act on a direction: 10 × 2 = 20.
  expectNear(m.deltaTransformVector({1, 0, 0}), 20, 0, 0);
}

TEST(Matrix3D, RotationTurnsLikeTheTwoDimensionalOne) {
  Matrix3D z;
  z.appendRotation(90, Vector3D::Z_AXIS);
  expectNear(z.transformVector({1, 0, 0}), 0, 1, 0);
  Matrix3D x;
  x.appendRotation(90, Vector3D::X_AXIS);
  expectNear(x.transformVector({0, 1, 0}), 0, 0, 1);
  Matrix3D y;
  y.appendRotation(90, Vector3D::Y_AXIS);
  expectNear(y.transformVector({0, 0, 1}), 1, 0, 0);
  Vector3D pivot(1, 1, 0);
  Matrix3D p;
  p.appendRotation(180, Vector3D::Z_AXIS, &pivot);
  // Relative to the pivot, (2,1,0) is (1,0,0); a half turn makes it (-1,0,0), which is (0,1,0)
  // once the pivot is added back.
  expectNear(p.transformVector({2, 1, 0}), 0, 1, 0);
}

TEST(Matrix3D, InvertDeterminantAndRawCopies) {
  Matrix3D m;
  m.appendScale(2, 3, 4);
  m.appendRotation(30, Vector3D(1, 2, 3));
  m.appendTranslation(5, -6, 7);
  // The rotation and translation each have determinant 1, which leaves the scale's 2 × 3 × 4 = 24.
  EXPECT_NEAR(m.determinant(), 24, 1e-9);
  Matrix3D inv = m.clone();
  ASSERT_TRUE(inv.invert());
  Matrix3D product = m.clone();
  product.append(inv);
  // Elements 0, 5, 10 and 15, those with i % 5 == 0, form the diagonal of the column-ordered
  // identity.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], (i % 5 == 0) ? 1 : 0, 1e-12) << i;

  Matrix3D flat;
  flat.appendScale(1, 0, 1);
  Matrix3D before = flat.clone();
  // A zero scale makes the matrix singular; invert reports failure and leaves the values
  // untouched.
  EXPECT_FALSE(flat.invert());
  EXPECT_EQ(flat.rawData(), before.rawData());

  double values[18] = {};
  for (int i = 0; i < 18; ++i) values[i] = i;
  Matrix3D c;
  c.copyRawDataFrom(values, 18, 2, true);
  EXPECT_EQ(c[1], 6);  // transposed: column 0 row 1 came from index 2 + 4
  // Starting at index 3, 16 values would need 19 entries but only 18 exist; starting at index 2
  // they end exactly at 18.
  EXPECT_THROW(c.copyRawDataFrom(values, 18, 3), platform::RangeError);
}
