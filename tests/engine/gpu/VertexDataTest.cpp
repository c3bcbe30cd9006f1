/*
 * Checks VertexData, which stores each vertex as eight doubles in rawData: x, y, red, green, blue,
 * alpha, u and v. Tests either change vertices through the per-vertex setters or write rawData
 * directly. They cover default values, straight versus premultiplied colour and the conversion
 * between them, bounds, clone and alpha scaling, range checks and the text form. The fused copy
 * paths are compared byte by byte with the separate calls whose result they must reproduce.
 */
#include "engine/gpu/VertexData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/Errors.h"

using engine::utils::VertexData;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::geom::Vector3D;

TEST(VertexData, NewVerticesAreOpaqueBlack) {
  VertexData data(4);
  ASSERT_EQ(data.rawData().size(), 32u);
  // Four vertices of eight values give 32 doubles; only offset 5 of each vertex, the alpha, starts
  // at 1.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(data.rawData()[i], (i % 8 == 5) ? 1.0 : 0.0) << i;
  EXPECT_TRUE(data.tinted());
}

TEST(VertexData, ColoursStraightAndPremultiplied) {
  VertexData straight(1);
  // 0xff8000 splits into 255/255 = 1.0 for red, 128/255 for green and 0 for blue, stored at
  // offsets 2, 3 and 4.
  straight.setColor(0, 0xff8000);
  EXPECT_DOUBLE_EQ(straight.rawData()[2], 1.0);
  EXPECT_DOUBLE_EQ(straight.rawData()[3], 128 / 255.0);
  EXPECT_DOUBLE_EQ(straight.rawData()[4], 0.0);
  EXPECT_EQ(straight.getColor(0), 0xff8000u);

  VertexData pma(1, true);
  pma.rawData()[5] = 0.5;
  // With alpha 0.5, premultiplied white is stored as 0.5 per channel, while getColor divides the
  // alpha back out and returns 0xffffff.
  pma.setColor(0, 0xffffff);
  EXPECT_DOUBLE_EQ(pma.rawData()[2], 0.5);
  EXPECT_EQ(pma.getColor(0), 0xffffffu);

  pma.setColorAndAlpha(0, 0xffffff, 0.0);
  // In premultiplied data an alpha of 0 is stored as 0.001 and an alpha of 2 is clamped to 1.
  EXPECT_DOUBLE_EQ(pma.getAlpha(0), 0.001);
  pma.setColorAndAlpha(0, 0xffffff, 2.0);
  EXPECT_DOUBLE_EQ(pma.getAlpha(0), 1.0);
}

TEST(VertexData, PremultipliedConversionKeepsZeroAlpha) {
  VertexData data(2);
  data.setColor(0, 0xffffff);
  data.setAlpha(0, 0.5);
  data.setPremultipliedAlpha(true);
  // Converting to premultiplied multiplies red 1.0 by alpha 0.5.
  EXPECT_DOUBLE_EQ(data.rawData()[2], 0.5);
  // A transparent vertex cannot be divided back: its stored values stay.
  data.rawData()[8 + 2] = 0.25;
  data.rawData()[8 + 5] = 0.0;
  data.setPremultipliedAlpha(false);
  EXPECT_DOUBLE_EQ(data.rawData()[2], 1.0);
  EXPECT_DOUBLE_EQ(data.rawData()[8 + 2], 0.25);
}

TEST(VertexData, BoundsCloneAndScaleAlpha) {
  VertexData data(4);
  data.setPosition(0, 0, 0);
  data.setPosition(1, 10, 0);
  data.setPosition(2, 0, 20);
  data.setPosition(3, 10, 20);
  EXPECT_TRUE(data.getBounds().equals(Rectangle(0, 0, 10, 20)));
  Matrix scale(2, 0, 0, 1, 0, 0);
  // The matrix doubles x, so the 10-wide quad becomes 20 wide while its height stays 20.
  EXPECT_TRUE(data.getBounds(&scale).equals(Rectangle(0, 0, 20, 20)));
  // A range of zero vertices from vertex 0 yields an empty rectangle.
  EXPECT_TRUE(data.getBounds(nullptr, 0, 0).isEmpty());

  auto clone = data.clone(2, 2);
  ASSERT_EQ(clone->numVertices(), 2);
  Point p;
  // The clone holds vertices 2 and 3, so its vertex 0 is the original vertex 2 at (0, 20).
  clone->getPosition(0, p);
  EXPECT_EQ(p.y, 20);

  data.scaleAlpha(0, 1.0, 4);
  EXPECT_EQ(data.getAlpha(3), 1.0);
  data.scaleAlpha(0, 0.5, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(data.getAlpha(i), 0.5);
}

TEST(VertexData, ProjectedBoundsNeedACamera) {
  VertexData data(4);
  try {
    Rectangle r;
    data.getBoundsProjected(r, nullptr, nullptr);
    FAIL();
  } catch (const platform::ArgumentError& e) {
    EXPECT_EQ(e.message(), "camPos must not be null");
  }
}

// Indices and copy targets are checked: a bad one is a RangeError and nothing is written.
TEST(VertexData, BadIndicesAndShortTargetsAreRangeErrors) {
  VertexData data(4);
  VertexData small(2);
  // With four vertices, valid indices are 0 to 3.
  EXPECT_THROW(data.setPosition(4, 1, 1), platform::RangeError);
  EXPECT_THROW(data.getColor(-1), platform::RangeError);
  EXPECT_THROW(data.setTexCoords(7, 0, 0), platform::RangeError);
  // Copying all four vertices into a two-vertex target does not fit.
  EXPECT_THROW(data.copyTo(small), platform::RangeError);
  EXPECT_THROW(data.copyTo(small, 1, 0, 2), platform::RangeError);
  EXPECT_NO_THROW(data.copyTo(small, 0, 2, 2));
  // Vertices 3 and 4 are asked for, but only 0 to 3 exist.
  EXPECT_THROW(data.transformVertex(3, Matrix(), 2), platform::RangeError);
}

TEST(VertexData, TextForm) {
  VertexData data(1);
  data.setPosition(0, 1.25, 2);
  data.setColor(0, 0xabcdef);
  // x is shown with one decimal, the colour as six hex digits, alpha with two decimals and u, v
  // with four.
  EXPECT_EQ(data.toString(), "[VertexData \n  [Vertex 0: x=1.2, y=2.0, rgb=abcdef, a=1.00, u=0.0000, v=0.0000]\n]");
}

// Scaling the alpha of premultiplied data is, vertex by vertex, setAlpha(getAlpha() * factor): the colour
// goes back through 8-bit channels (truncated) and the alpha is clamped. Runs of equal vertices, stored
// values off the 8-bit grid, zero and out-of-range alphas must all come out bit for bit the same.
TEST(VertexData, ScaledAlphaMatchesSetAlphaBitForBit) {
  struct Vertex { double r, g, b, a; };
  const Vertex vertices[] = {
      {1.0, 128 / 255.0, 0.0, 1.0}, {1.0, 128 / 255.0, 0.0, 1.0}, {1.0, 128 / 255.0, 0.0, 1.0},
      {0.5, 0.25, 0.1, 0.5},        {0.3, 0.2, 0.1, 0.0},          {1.7, -0.2, 0.999, 1.0},
      {0.25, 0.25, 0.25, 0.25},     {0.25, 0.25, 0.25, 0.25},      {NAN, 0.5, 0.5, 1.0},
      {0.6, 0.6, 0.6, 2.0},         {-0.0, 0.0, 0.0, 1.0},         {0.0, 0.0, 0.0, 1.0},
      {0.4, 0.4, 0.4, 1.0},         {0.4, 0.4, 0.4, 0.8}};
  // The table includes NaN, negative zero, out-of-range channels and alphas of 0 and 2, so every
  // branch of the per-vertex path is exercised.
  const int count = static_cast<int>(std::size(vertices));
  for (double factor : {0.5, 0.37, 0.0004, 3.0, 0.0, -1.0}) {
    VertexData scaled(count, true), reference(count, true);
    for (int i = 0; i < count; ++i) {
      for (VertexData* data : {&scaled, &reference}) {
        // Points at offset 2 of vertex i, so rgba[3] lands on the alpha at offset 5; both objects
        // receive identical raw values.
        double* rgba = data->rawData().data() + i * 8 + 2;
        rgba[0] = vertices[i].r;
        rgba[1] = vertices[i].g;
        rgba[2] = vertices[i].b;
        rgba[3] = vertices[i].a;
      }
    }
    scaled.scaleAlpha(0, factor, count);
    for (int i = 0; i < count; ++i) reference.setAlpha(i, reference.getAlpha(i) * factor);
    // memcmp compares bit patterns, so a -0.0 against 0.0 or a differently encoded NaN counts as a
    // difference, which EXPECT_EQ on doubles would miss.
    EXPECT_EQ(std::memcmp(scaled.rawData().data(), reference.rawData().data(), count * 8 * sizeof(double)), 0)
        << "factor " << factor;
  }
}

// The one-pass copy for batching gives the values of a transformed copy followed by scaleAlpha, bit for
// bit, and floats that are those values converted; for premultiplied and straight targets.
TEST(VertexData, ScaledTransformedCopyMatchesTheSeparateSteps) {
  const double colours[][4] = {{1.0, 128 / 255.0, 0.0, 1.0}, {1.0, 128 / 255.0, 0.0, 1.0}, {0.5, 0.25, 0.1, 0.5},
                               {0.3, 0.2, 0.1, 0.0},         {NAN, 0.5, 0.5, 1.0},         {0.6, 0.6, 0.6, 2.0},
                               {0.4, 0.4, 0.4, 1.0},         {0.4, 0.4, 0.4, 1.0}};
  const int count = static_cast<int>(std::size(colours));
  const Matrix matrix(0.8, 0.6, -0.6, 0.8, 100.25, -7.5);
  for (bool premultiplied : {true, false}) {
    VertexData source(count, premultiplied);
    for (int i = 0; i < count; ++i) {
      double* vertex = source.rawData().data() + i * 8;
      vertex[0] = i * 3.7 - 2;
      vertex[1] = 1.0 / (i + 3);
      std::copy(std::begin(colours[i]), std::end(colours[i]), vertex + 2);
      vertex[6] = i / 7.0;
      vertex[7] = 1 - i / 9.0;
    }
    for (double factor : {1.0, 0.5, 0.37, 0.0004, 3.0, 0.0, double(NAN)}) {
      // Both targets have one extra vertex and the copy starts at index 1, so the untouched vertex
      // 0 must also come out equal.
      VertexData fused(count + 1, premultiplied), reference(count + 1, premultiplied);
      std::vector<float> floats(static_cast<size_t>(count) * 8);
      source.copyTransformedScaledTo(fused, 1, matrix, factor, floats.data());
      source.copyTransformedTo(reference, 1, &matrix);
      reference.scaleAlpha(1, factor, count);
      const double* expected = reference.rawData().data();
      EXPECT_EQ(std::memcmp(fused.rawData().data(), expected, (count + 1) * 8 * sizeof(double)), 0)
          << "premultiplied " << premultiplied << ", factor " << factor;
      for (int k = 0; k < count * 8; ++k) {
        // expected[8 + k] skips vertex 0; the float buffer holds only the copied vertices,
        // starting at its index 0.
        const float converted = static_cast<float>(expected[8 + k]);
        ASSERT_EQ(std::memcmp(&floats[k], &converted, sizeof(float)), 0) << "value " << k << ", factor " << factor;
      }
    }
  }
  VertexData small(2);
  // Four source vertices cannot fit into two target vertices.
  EXPECT_THROW(VertexData(4).copyTransformedScaledTo(small, 0, matrix, 0.5, nullptr), platform::RangeError);
}

// A transformed copy places each vertex exactly where transformVertex puts it and copies the other six
// values unchanged, also when copying onto itself.
TEST(VertexData, TransformedCopiesMatchTransformVertex) {
  VertexData source(3, true);
  // Three vertices of eight values each, including NaN, -0.0 and very large and very small
  // numbers.
  const double values[] = {1.5, -2.25, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 1e6, 3e-7, 1, 0, 0.5, 0.25, -1, 2, -0.0, 7, NAN, 1, 1, 1, 0.125, 9};
  std::copy(std::begin(values), std::end(values), source.rawData().begin());
  for (const Matrix& m : {Matrix(0.8, 0.6, -0.6, 0.8, 100, 200), Matrix(1e-3, 7, -3, 1e5, -0.5, 1e9),
                          Matrix(-1, 0.3, 0.7, -2, 0, 0)}) {
    VertexData copied(4, true);
    source.copyTransformedTo(copied, 1, &m);
    VertexData expected(3, true);
    source.copyTo(expected);
    expected.transformVertex(0, m, 3);
    EXPECT_EQ(std::memcmp(copied.rawData().data() + 8, expected.rawData().data(), 3 * 8 * sizeof(double)), 0);
    // Copies the source onto itself at index 0 in place, which must give the same bytes as the
    // separate copy and transform.
    source.copyTransformedTo(source, 0, &m);
    EXPECT_EQ(std::memcmp(source.rawData().data(), expected.rawData().data(), 3 * 8 * sizeof(double)), 0);
    std::copy(std::begin(values), std::end(values), source.rawData().begin());
  }
}
