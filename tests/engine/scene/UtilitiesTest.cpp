/*
 * Exercises the engine's utility layer: error types and their default messages, and holders of
 * static helpers that refuse construction. It also covers 2D and 3D matrix helpers, rectangle
 * intersection and fitting, and angle and plane math. The rest are small helpers for powers of
 * two, colours, alignment names, string formatting and calling functions. Most checks compare
 * exact results of hand-computed cases, and rectangles go through expectRect with a 1e-9
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "engine/scene/AbstractClassError.h"
#include "engine/scene/AbstractMethodError.h"
#include "engine/scene/Color.h"
#include "engine/scene/HAlign.h"
#include "engine/scene/MathUtil.h"
#include "engine/scene/MatrixUtil.h"
#include "engine/scene/MissingContextError.h"
#include "engine/scene/RectangleUtil.h"
#include "engine/scene/ScaleMode.h"
#include "engine/scene/UtilityFunctions.h"
#include "engine/scene/VAlign.h"
#include "platform/Errors.h"

using namespace engine::utils;
using platform::geom::Matrix;
using platform::geom::Matrix3D;
using platform::geom::Rectangle;
using platform::geom::Vector3D;
constexpr double kPi = std::numbers::pi;

static void expectRect(const Rectangle& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 1e-9);
  EXPECT_NEAR(r.y, y, 1e-9);
  EXPECT_NEAR(r.width, w, 1e-9);
  EXPECT_NEAR(r.height, h, 1e-9);
}

TEST(Errors, DefaultMessagesAndIds) {
  engine::errors::AbstractMethodError method;
  EXPECT_EQ(method.message(), "Method needs to be implemented in subclass");
  EXPECT_EQ(method.errorID(), 0);
  EXPECT_EQ(engine::errors::AbstractClassError().message(), "Cannot instantiate abstract class");
  EXPECT_EQ(engine::errors::MissingContextError().message(), "Engine context is missing");
  // A message given to the constructor replaces the default.
  EXPECT_EQ(engine::errors::MissingContextError("no GPU").message(), "no GPU");
  // One family: the engine's errors are caught as the platform's Error.
  EXPECT_THROW(throw engine::errors::MissingContextError(), platform::Error);
}

TEST(Errors, StaticHoldersRefuseConstruction) {
  // Constructing any of these throws.
  EXPECT_THROW(MatrixUtil(), engine::errors::AbstractClassError);
  EXPECT_THROW(RectangleUtil(), engine::errors::AbstractClassError);
  EXPECT_THROW(MathUtil(), engine::errors::AbstractClassError);
  EXPECT_THROW(Color(), engine::errors::AbstractClassError);
  EXPECT_THROW(HAlign(), engine::errors::AbstractClassError);
  EXPECT_THROW(VAlign(), engine::errors::AbstractClassError);
  EXPECT_THROW(ScaleMode(), engine::errors::AbstractClassError);
}

TEST(MatrixUtil, ConversionsAndTransforms) {
  Matrix m(2, 0.5, -1, 3, 10, 20);
  Matrix3D m3 = MatrixUtil::convertTo3D(m);
  // The 2D values go into the 4x4 matrix while every slot listed stays 0 and the diagonal slots 10
  // and 15 are 1.
  for (int i : {2, 3, 6, 7, 8, 9, 11, 14}) EXPECT_EQ(m3[i], 0) << i;
  EXPECT_EQ(m3[10], 1);
  EXPECT_EQ(m3[15], 1);
  // Converting back gives the original matrix.
  EXPECT_TRUE(MatrixUtil::convertTo2D(m3).equals(m));
  // Point 1,1,0 maps to x = a + c + tx = 2 - 1 + 10 = 11 and y = b + d + ty = 0.5 + 3 + 20 = 23.5,
  // with w 1.
  Vector3D v = MatrixUtil::transformCoords3D(m3, 1, 1, 0);
  EXPECT_EQ(v.w, 1);
  EXPECT_EQ(v.x, 11);
  EXPECT_EQ(v.y, 23.5);
  platform::geom::Point out;
  MatrixUtil::transformCoords(Matrix(), 4, 5, &out);
  EXPECT_EQ(out.x, 4);
  EXPECT_EQ(out.y, 5);
}

TEST(MatrixUtil, Prepending) {
  Matrix m(2, 0, 0, 2, 5, 0);
  // Prepending applies the translation before the matrix, so it is scaled: tx = 5 + 2 * 10 = 25.
  MatrixUtil::prependTranslation(m, 10, 0);
  EXPECT_EQ(m.tx, 25);

  Matrix r;
  // A quarter turn on the identity gives a = cos = 0, b = sin = 1, c = -1, d = 0.
  MatrixUtil::prependRotation(r, kPi / 2);
  EXPECT_NEAR(r.a, 0, 1e-12);
  EXPECT_NEAR(r.b, 1, 1e-12);
  EXPECT_NEAR(r.c, -1, 1e-12);
  EXPECT_NEAR(r.d, 0, 1e-12);

  Matrix s(1, 2, 3, 4, 5, 6);
  // Prepended scale multiplies a and b by 2 and c and d by 3, leaving the translation as it was.
  MatrixUtil::prependScale(s, 2, 3);
  EXPECT_TRUE(s.equals(Matrix(2, 4, 9, 12, 5, 6)));
  // A prepended rotation leaves tx at 5.
  MatrixUtil::prependRotation(s, 1);
  EXPECT_EQ(s.tx, 5);
  Matrix unchanged(1, 2, 3, 4, 5, 6);
  // Zero skew changes nothing, appended or prepended.
  MatrixUtil::skew(unchanged, 0, 0);
  MatrixUtil::prependSkew(unchanged, 0, 0);
  EXPECT_TRUE(unchanged.equals(Matrix(1, 2, 3, 4, 5, 6)));
  Matrix t(1, 0, 0, 1, 5, 6);
  // Appended skew acts after the translation, so it moves ty.
  MatrixUtil::skew(t, 0.3, 0);
  EXPECT_NE(t.ty, 6);

  // prependMatrix: the prepended matrix applies first.
  Matrix base(1, 0, 0, 1, 100, 0), prep(2, 0, 0, 2, 0, 0);
  MatrixUtil::prependMatrix(base, prep);
  // Point 1,1 is first scaled to 2,2 and then shifted by 100, giving 102.
  EXPECT_EQ(base.transformPoint({1, 1}).x, 102);
}

TEST(RectangleUtil, IntersectFitNormalizeBounds) {
  // Overlapping 0..10 and 5..15 on both axes gives the 5 by 5 square at 5,5.
  expectRect(RectangleUtil::intersect({0, 0, 10, 10}, {5, 5, 10, 10}), 5, 5, 5, 5);
  // Rectangles sharing an edge intersect in a zero-width strip on that edge.
  expectRect(RectangleUtil::intersect({0, 0, 10, 10}, {10, 0, 5, 5}), 10, 0, 0, 5);
  // Disjoint rectangles give an empty rectangle at the origin.
  expectRect(RectangleUtil::intersect({0, 0, 10, 10}, {11, 0, 5, 5}), 0, 0, 0, 0);

  Rectangle into(0, 0, 300, 300), r(0, 0, 100, 50);
  // showAll scales 100 by 50 by 3 to fit 300 wide and centres it vertically: (300 - 150) / 2 = 75.
  expectRect(RectangleUtil::fit(r, into, "showAll"), 0, 75, 300, 150);
  // noBorder scales by 6 to cover 300 high and centres it horizontally: (300 - 600) / 2 = -150.
  expectRect(RectangleUtil::fit(r, into, "noBorder"), -150, 0, 600, 300);
  // none keeps the size and only centres: (300 - 100) / 2 = 100 and (300 - 50) / 2 = 125.
  expectRect(RectangleUtil::fit(r, into, "none"), 100, 125, 100, 50);
  Rectangle sq(0, 0, 100, 100);
  // With the last argument true, the factor becomes a whole number or its reciprocal: 2.5 goes
  // down to 2 for showAll and up to 3 for noBorder.
  EXPECT_DOUBLE_EQ(RectangleUtil::fit(sq, {0, 0, 250, 250}, "showAll", true).width, 200);
  EXPECT_DOUBLE_EQ(RectangleUtil::fit(sq, {0, 0, 250, 250}, "noBorder", true).width, 300);
  // A factor of 0.4 becomes 1/3 for showAll and 1/2 for noBorder, the nearest 1/n below and above
  // it.
  EXPECT_DOUBLE_EQ(RectangleUtil::fit(sq, {0, 0, 40, 40}, "showAll", true).width, 100.0 / 3);
  EXPECT_DOUBLE_EQ(RectangleUtil::fit(sq, {0, 0, 40, 40}, "noBorder", true).width, 50);
  EXPECT_DOUBLE_EQ(RectangleUtil::fit(sq, {0, 0, 0.1, 0.1}, "showAll", true).width, 0.1);  // 1/1000
  try {
    RectangleUtil::fit(r, into, "stretch");
    FAIL();
  } catch (const platform::ArgumentError& e) {
    // An unknown scale mode is rejected with its name in the message.
    EXPECT_EQ(e.message(), "Invalid scaleMode: stretch");
  }
  // A factor of 0 (an empty target) would search for 1/n forever.
  EXPECT_THROW(RectangleUtil::fit(sq, {0, 0, 0, 40}, "showAll", true), platform::ArgumentError);
  EXPECT_THROW(RectangleUtil::fit(sq, {0, 0, -10, -40}, "noBorder", true), platform::ArgumentError);
  // Beyond 2^53 adding 1 no longer changes a double divisor: the search must still end, on the nearest 1/n.
  for (double f : {3e-17, 7e-18}) {
    // Here 1/f is about 3.3e16 and 1.4e17, both above 2^53 (about 9e15); the result must still
    // bracket f within a relative 1e-9.
    double down = RectangleUtil::fit({0, 0, 1, 1}, {0, 0, f, f}, "showAll", true).width;
    double up = RectangleUtil::fit({0, 0, 1, 1}, {0, 0, f, f}, "noBorder", true).width;
    EXPECT_LE(down, f);
    EXPECT_NEAR(down, f, f * 1e-9);
    EXPECT_GE(up, f);
    EXPECT_NEAR(up, f, f * 1e-9);
  }

  Rectangle n(10, 10, -4, 6);
  // A negative width moves x back by that amount: x 10 with width -4 becomes x 6 with width 4.
  RectangleUtil::normalize(n);
  expectRect(n, 6, 10, 4, 6);
  Rectangle out;
  RectangleUtil::getBounds({100, 100, 10, 20}, Matrix(0, 1, -1, 0, 0, 0), &out);
  expectRect(out, -20, 0, 20, 10);
}

TEST(MathUtil, AnglesAndPlaneIntersection) {
  // Angles are brought into -pi..pi, so 3pi/2 becomes -pi/2, while pi and -pi themselves are kept.
  EXPECT_NEAR(MathUtil::normalizeAngle(3 * kPi / 2), -kPi / 2, 1e-12);
  EXPECT_NEAR(MathUtil::normalizeAngle(-3 * kPi / 2), kPi / 2, 1e-12);
  EXPECT_EQ(MathUtil::normalizeAngle(kPi), kPi);
  EXPECT_EQ(MathUtil::normalizeAngle(-kPi), -kPi);
  // The two vectors act as points on the line: z runs from -10 to 10 and is 0 halfway, so x and y
  // are half of 10 and 20.
  auto p = MathUtil::intersectLineWithXYPlane(Vector3D(0, 0, -10), Vector3D(10, 20, 10));
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 10);
}

TEST(SmallUtilities, PowersOfTwo) {
  struct Case { double in; int out; };
  // Zero, negatives and NaN give 1; 1e-10 above 4 still gives 4 while 4.1 gives 8; 2^30 is the
  // largest result.
  for (auto c : {Case{1, 1}, Case{0, 1}, Case{-5, 1}, Case{3, 4}, Case{4, 4}, Case{4 + 1e-10, 4}, Case{4.1, 8},
                 Case{1024, 1024}, Case{NAN, 1}, Case{1073741824.0, 1073741824}, Case{1073741823.5, 1073741824}})
    EXPECT_EQ(getNextPowerOfTwo(c.in), c.out) << c.in;
  // Above 2^30 there is no 32-bit answer; infinity would double forever.
  EXPECT_THROW(getNextPowerOfTwo(1073741825.0), platform::RangeError);
  EXPECT_THROW(getNextPowerOfTwo(std::numeric_limits<double>::infinity()), platform::RangeError);
}

TEST(SmallUtilities, ColorsNamesAngles) {
  // Channels pack as alpha, red, green, blue from the top byte down.
  EXPECT_EQ(Color::argb(0x80, 0xFF, 0x00, 0x10), 0x80FF0010u);
  // Components are not clamped, so red 256 spills into the alpha byte.
  EXPECT_EQ(Color::rgb(256, 0, 0), 0x1000000u);
  EXPECT_EQ(Color::getAlpha(0x80FF0010), 128);
  EXPECT_EQ(Color::getGreen(0x80FF2010), 0x20);
  // Alignment names are case-sensitive.
  EXPECT_FALSE(HAlign::isValid("Left"));
  EXPECT_TRUE(VAlign::isValid("bottom"));
  EXPECT_TRUE(ScaleMode::isValid("noBorder"));
  // Both conversions are exact at pi and 180.
  EXPECT_EQ(rad2deg(kPi), 180);
  EXPECT_EQ(deg2rad(180), kPi);
}

TEST(SmallUtilities, FormatStringAndExecute) {
  // Each {n} becomes argument n, and an index may appear more than once.
  EXPECT_EQ(formatString("{0}-{1}-{0}", "a", 2), "a-2-a");
  // Indices are replaced in turn, so the {1} that argument 0 brings in is then replaced by
  // argument 1.
  EXPECT_EQ(formatString("{0}", "{1}", "x"), "x");
  // A placeholder with no matching argument stays as written.
  EXPECT_EQ(formatString("{2}", "only"), "{2}");
  // Numbers and booleans are written in plain text form.
  EXPECT_EQ(formatString("{0} {1}", 0.5, true), "0.5 true");

  std::string original = "master";
  // The copy has equal text but its own buffer.
  std::string copy = cleanMasterString(original);
  EXPECT_EQ(copy, original);
  EXPECT_NE(copy.data(), original.data());

  platform::VariantArray got;
  platform::VariantFunction f([&](const platform::VariantArray& args) {
    got = args;
    return platform::Variant();
  });
  // execute passes exactly the given count: missing arguments become null, extras are dropped, and
  // an empty function is not called.
  execute(f, 2, {1});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[1].isNull());
  execute(f, 2, {1, 2, 3});
  EXPECT_EQ(got.size(), 2u);
  execute(platform::VariantFunction(), 1, {1});  // nothing happens
}
