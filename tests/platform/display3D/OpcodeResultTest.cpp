/*
 * Checks that the 3D context runs shader instructions correctly by drawing a full-screen quad with
 * given constants and reading back one pixel of the result. SetUp builds the quad's vertex and
 * index buffers once. Each result() call then loads the constants into both the fragment and
 * vertex banks, sets the program, clears the target, draws, and samples a pixel. The tests compare
 * that pixel with an expected vector packed by argb(). argb() clamps each channel the way the
 * target does, so expected values outside 0..1 still match.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/display3D/IndexBuffer3D.h"
#include "platform/display3D/VertexBuffer3D.h"
#include "tests/support/GLFixture.h"

using testsupport::colorNear;

namespace {

using Vec = std::array<double, 4>;

// Runs one fragment instruction on constants and reads the result back from the target, where
// each channel lands clamped to 0..1.
class OpcodeResultTest : public testsupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    // Stops here if the base fixture already failed fatally, so no buffers are created after that
    // failure.
    if (HasFatalFailure()) return;
    // A full-screen quad; va1.x is 0 on the left two vertices and 1 on the right ones.
    std::vector<double> data = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 0, 1, -1, 1, 0};
    // Each vertex holds four values: a clip-space position (x, y) followed by two more values,
    // which are later bound as va1.
    vertices = context->createVertexBuffer(4, 4);
    vertices->uploadFromVector(data, 0, 4);
    indices = context->createIndexBuffer(6);
    // The two triangles 0-1-2 and 1-3-2 share the diagonal from vertex 1 to vertex 2 and together
    // cover the whole quad.
    std::vector<std::uint32_t> order = {0, 1, 2, 1, 3, 2};
    indices->uploadFromVector(order, 0, 6);
    // One/zero blending makes the drawn colour replace the cleared target instead of mixing with
    // it, so the alpha written is the alpha read back.
    context->setBlendFactors("one", "zero");
  }

  // Colour (straight RGB from the raw target, alpha read separately) at a pixel.
  std::uint32_t result(const std::string& vertex, const std::string& fragment, const std::vector<Vec>& constants,
                       int x = 32, int y = 32) {
    std::vector<double> flat;
    for (const Vec& v : constants) flat.insert(flat.end(), v.begin(), v.end());
    context->setProgramConstantsFromVector("fragment", 0, flat);
    // The same values go into both banks, so fcN and vcN always match; the relative-addressing
    // test reads them through vc.
    context->setProgramConstantsFromVector("vertex", 0, flat);
    context->setProgram(program(vertex, fragment));
    context->setVertexBufferAt(0, vertices, 0, "float2");
    // Offset 2 makes va1 the third and fourth values of each vertex, so va1.x is 0 or 1 and va1.y
    // is always 0.
    context->setVertexBufferAt(1, vertices, 2, "float2");
    // Clearing to transparent black is what a discarded pixel reads back, as 0x00000000.
    context->clear(0, 0, 0, 0);
    context->drawTriangles(indices);
    // The alpha byte comes from the read with true and the RGB bytes from the read with false.
    return (pixel(x, y, true) & 0xFF000000u) | (pixel(x, y, false) & 0xFFFFFF);
  }

  static std::uint32_t argb(const Vec& v) {
    // Clamps, scales and rounds each channel; for example 2/3 becomes 170 and 1.25 becomes 255.
    auto ch = [](double c) { return std::uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    // Packs the channels as ARGB, with v[3] as alpha in the top byte.
    return ch(v[3]) << 24 | ch(v[0]) << 16 | ch(v[1]) << 8 | ch(v[2]);
  }

  std::shared_ptr<platform::display3D::VertexBuffer3D> vertices;
  std::shared_ptr<platform::display3D::IndexBuffer3D> indices;
};

}  // namespace

TEST_F(OpcodeResultTest, FragmentOpcodesComputeWhatTheyName) {
  const Vec a = {0.25, 0.5, 0.75, 1.0};
  const Vec b = {0.5, 0.25, 0.5, 0.5};
  struct Case {
    const char* line;
    std::vector<Vec> constants;
    Vec expected;
  };
  // Passes va1 through as v0, so these fragment cases read only constants.
  const char* V = "mov op, va0\nmov v0, va1\n";
  // Results that go negative are compared after clamping: sgn of -0.5 and neg of 0.25 both read
  // back as 0, and pow of 0.9 to the power 0 reads back as 1.
  const std::vector<Case> cases = {
      {"mov ft0, fc0", {a}, a},
      {"add ft0, fc0, fc1", {a, b}, {0.75, 0.75, 1.25, 1.5}},
      {"sub ft0, fc0, fc1", {a, b}, {-0.25, 0.25, 0.25, 0.5}},
      {"mul ft0, fc0, fc1", {a, b}, {0.125, 0.125, 0.375, 0.5}},
      {"div ft0, fc1, fc0", {a, b}, {2, 0.5, 2.0 / 3, 0.5}},
      {"rcp ft0, fc0", {{2, 4, 1.25, 8}}, {0.5, 0.25, 0.8, 0.125}},
      {"min ft0, fc0, fc1", {a, b}, {0.25, 0.25, 0.5, 0.5}},
      {"max ft0, fc0, fc1", {a, b}, {0.5, 0.5, 0.75, 1.0}},
      {"frc ft0, fc0", {{1.25, 2.5, 0.75, 3.125}}, {0.25, 0.5, 0.75, 0.125}},
      {"sqt ft0, fc0", {{0.25, 0.0625, 0.5625, 1}}, {0.5, 0.25, 0.75, 1}},
      {"rsq ft0, fc0", {{4, 16, 1.5625, 1}}, {0.5, 0.25, 0.8, 1}},
      {"pow ft0, fc0, fc1", {{0.25, 0.5, 0.5, 0.9}, {0.5, 2, 1, 0}}, {0.5, 0.25, 0.5, 1}},
      {"log ft0, fc0", {{1.5, 2, 1, 1.25}}, {std::log2(1.5), 1, 0, std::log2(1.25)}},
      {"exp ft0, fc0", {{-1, -2, 0, -0.5}}, {0.5, 0.25, 1, std::exp2(-0.5)}},
      {"nrm ft0.xyz, fc0\nmov ft0.w, fc1.w", {{3, 0, 4, 9}, b}, {0.6, 0, 0.8, 0.5}},
      {"sin ft0, fc0", {{0.5, 1, 0, 1.5}}, {std::sin(0.5), std::sin(1.0), 0, std::sin(1.5)}},
      {"cos ft0, fc0", {{0.5, 1, 1.5, 0}}, {std::cos(0.5), std::cos(1.0), std::cos(1.5), 1}},
      {"crs ft0.xyz, fc0, fc1\nmov ft0.w, fc1.w", {{1, 0, 0, 0}, {0, 1, 0, 1}}, {0, 0, 1, 1}},
      {"dp3 ft0, fc0, fc1", {a, b}, {0.125 + 0.125 + 0.375, 0.625, 0.625, 0.625}},
      {"dp4 ft0, fc0, fc1", {{0.25, 0, 0, 0.5}, {1, 9, 9, 0.5}}, {0.5, 0.5, 0.5, 0.5}},
      {"abs ft0, fc0", {{-0.5, 0.25, -1, 0}}, {0.5, 0.25, 1, 0}},
      {"neg ft0, fc0", {{-0.5, 0.25, -1, -0.75}}, {0.5, 0, 1, 0.75}},
      {"sat ft0, fc0", {{-0.5, 0.25, 7, 1}}, {0, 0.25, 1, 1}},
      {"sge ft0, fc0, fc1", {a, b}, {0, 1, 1, 1}},
      {"slt ft0, fc0, fc1", {a, b}, {1, 0, 0, 0}},
      {"seq ft0, fc0, fc1", {{0.5, 0.25, 0, 1}, b}, {1, 1, 0, 0}},
      {"sne ft0, fc0, fc1", {{0.5, 0.25, 0, 1}, b}, {0, 0, 1, 1}},
      {"sgn ft0, fc0", {{0.5, -0.5, 0, 3}}, {1, 0, 0, 1}},
      // Matrices: one dot product per row register, rows from fc1 on.
      {"m44 ft0, fc0, fc1", {{1, 0.5, 0, 1}, {0.5, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0.25}, {0.5, 0.5, 0, 0}},
       {0.5, 0.5, 0.25, 0.75}},
      {"m34 ft0.xyz, fc0, fc1\nmov ft0.w, fc4.w", {{1, 0.5, 0, 1}, {0.5, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0.25}, {0, 0, 0, 0.5}},
       {0.5, 0.5, 0.25, 0.5}},
      {"m33 ft0.xyz, fc0, fc1\nmov ft0.w, fc4.w", {{1, 0.5, 0.25, 9}, {0.5, 0, 0, 9}, {0, 1, 0, 9}, {0, 0, 1, 9}, {0, 0, 0, 1}},
       {0.5, 0.5, 0.25, 1}},
      // Swizzles and write masks.
      {"mov ft0, fc0.wzyx", {a}, {1, 0.75, 0.5, 0.25}},
      {"mov ft0, fc0.y", {a}, {0.5, 0.5, 0.5, 0.5}},
      {"mov ft0, fc0.xz", {a}, {0.25, 0.75, 0.75, 0.75}},
      {"mov ft0, fc1\nmov ft0.yw, fc0", {a, b}, {0.5, 0.5, 0.5, 1.0}},
  };
  for (const Case& c : cases) {
    // Every case leaves its answer in ft0, and this line writes ft0 to the output colour.
    std::string fragment = std::string(c.line) + "\nmov oc, ft0\n";
    // Streaming the instruction text into the failure message names the case that failed.
    EXPECT_TRUE(colorNear(result(V, fragment, c.constants), argb(c.expected), 2)) << c.line;
  }
}

TEST_F(OpcodeResultTest, KilDiscardsOnANegativeComponent) {
  const char* V = "mov op, va0\nmov v0, va1\n";
  // v0.x runs from 0 on the left to 1 on the right: subtracting 0.5 discards the left half.
  const char* F = "sub ft0, v0.x, fc0.x\nkil ft0.x\nmov oc, fc1\n";
  // fc0.x is the 0.5 threshold and fc1 is opaque green.
  std::vector<Vec> constants = {{0.5, 0, 0, 0}, {0, 1, 0, 1}};
  // A pixel on the left is discarded and keeps the transparent black clear colour, while a pixel
  // on the right gets fc1.
  EXPECT_TRUE(colorNear(result(V, F, constants, 10, 10), 0x00000000));
  EXPECT_TRUE(colorNear(result(V, F, constants, 50, 10), 0xFF00FF00));
}

TEST_F(OpcodeResultTest, VertexRelativeAddressingPicksRegistersPerVertex) {
  // va1.x is 0 on the left and 1 on the right: vc[va1.x+1] is vc1 there and vc2 here.
  const char* V = "mov op, va0\nmov v0, vc[va1.x+1]\n";
  const char* F = "mov oc, v0\n";
  // vc0 is zero, and vc1 and vc2 are both red at first, so the whole quad is red whichever
  // register each vertex picks.
  std::vector<Vec> constants = {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}};
  EXPECT_TRUE(colorNear(result(V, F, constants, 2, 30), 0xFFFF0000));
  constants[2] = {0, 0, 1, 1};
  // v0 is interpolated between the left vertices' vc1 and the right vertices' vc2, so a pixel near
  // the right edge is only close to blue, which is why the tolerance is wider.
  EXPECT_TRUE(colorNear(result(V, F, constants, 62, 30), 0xFF0000FF, 8));
  // Out of range indexes are clamped to the bank instead of reading beyond it.
  const char* far = "mov op, va0\nmov v0, vc[va1.x+200]\n";
  // This check only requires that no exception is thrown; it does not inspect the colour.
  EXPECT_NO_THROW(result(far, F, constants));
}
