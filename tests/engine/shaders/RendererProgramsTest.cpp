/*
 * Assembles every shader program the renderer uses and checks the output size per instruction. On
 * a GPU context from GLFixture it then uploads each pair as a program, draws with one and checks
 * that broken source throws before reaching the GPU. The image programs carry a placeholder in
 * their sampler operand. withFlags swaps in each of the 36 option strings that allLookupFlags
 * builds from format, mipmapping, repeat and smoothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shaders/ShaderAssembler.h"
#include "engine/shaders/ShaderAssemblyError.h"
#include "platform/Log.h"
#include "platform/display3D/IndexBuffer3D.h"
#include "platform/display3D/VertexBuffer3D.h"
#include "platform/geom/Matrix3D.h"
#include "tests/support/GLFixture.h"

using engine::shaders::ShaderAssembler;

namespace {

// The sampler options the quad-batch image programs put in place of the placeholder
// (spelt "<?\?\?>" here so that it does not form a trigraph).
std::string lookupFlags(const std::string& format, bool mipMapping, bool repeat, const std::string& smoothing) {
  // Builds the sampler operand: a 2d texture, repeat or clamp, a dxt1 or dxt5 tag for the
  // compressed formats, then filtering and mip mode.
  std::string flags = "<2d," + std::string(repeat ? "repeat" : "clamp");
  if (format == "compressed") flags += ",dxt1";
  if (format == "compressedAlpha") flags += ",dxt5";
  if (smoothing == "none") {
    flags += mipMapping ? ",nearest,mipnearest" : ",nearest,mipnone";
  } else if (smoothing == "bilinear") {
    flags += mipMapping ? ",linear,mipnearest" : ",linear,mipnone";
  } else {
    flags += mipMapping ? ",linear,miplinear" : ",linear,mipnone";
  }
  return flags + ">";
}

std::string withFlags(std::string source, const std::string& flags) {
  // Replaces the five-character placeholder once; each source holds it exactly once.
  source.replace(source.find("<?\?\?>"), 5, flags);
  return source;
}

// In the quad programs vc0 scales the vertex colour and the position matrix starts at vc1; the
// filter programs keep the matrix at vc0.
const char* kQuadVertex = "m44 op, va0, vc1 \nmul v0, va1, vc0 \n";
const char* kQuadFragment = "mov oc, v0       \n";
const char* kTintedVertex = "m44 op, va0, vc1 \nmul v0, va1, vc0 \nmov v1, va2      \n";
const char* kTintedFragment = "tex ft1,  v1, fs0 <?\?\?> \nmul  oc, ft1,  v0       \n";
const char* kPlainVertex = "m44 op, va0, vc1 \nmov v1, va2      \n";
const char* kPlainFragment = "tex  oc,  v1, fs0 <?\?\?> \n";
const char* kFilterVertex = "m44 op, va0, vc0 \nmov v0, va1      \n";
const char* kFilterFragment = "tex oc, v0, fs0 <2d, clamp, linear, mipnone>";

// Every combination of the image programs' sampler options.
std::vector<std::string> allLookupFlags() {
  std::vector<std::string> out;
  for (const char* format : {"bgra", "compressed", "compressedAlpha"}) {
    for (bool mipMapping : {false, true}) {
      for (bool repeat : {false, true}) {
        for (const char* smoothing : {"none", "bilinear", "trilinear"}) {
          out.push_back(lookupFlags(format, mipMapping, repeat, smoothing));
        }
      }
    }
  }
  return out;
}

void expectAssembles(ShaderAssembler& assembler, const std::string& mode, const std::string& source,
                     std::uint32_t instructions) {
  auto code = assembler.assemble(mode, source);
  EXPECT_TRUE(assembler.succeeded()) << source << "\n" << assembler.error();
  // A program is a 7-byte header plus 24 bytes per instruction, so the length confirms each source
  // line became exactly one instruction.
  EXPECT_EQ(code->length(), 7u + 24 * instructions) << source;
}

}  // namespace

// Every program the renderer assembles, with version 1 and the limits enforced.
TEST(RendererPrograms, QuadBatchProgramsAssemble) {
  // The same assembler is reused for every program below.
  ShaderAssembler assembler;
  expectAssembles(assembler, "vertex", kQuadVertex, 2);
  expectAssembles(assembler, "fragment", kQuadFragment, 1);
  for (const auto& flags : allLookupFlags()) {
    expectAssembles(assembler, "vertex", kTintedVertex, 3);
    expectAssembles(assembler, "fragment", withFlags(kTintedFragment, flags), 2);
    expectAssembles(assembler, "vertex", kPlainVertex, 2);
    expectAssembles(assembler, "fragment", withFlags(kPlainFragment, flags), 1);
  }
  // One sampler word checked in full: dxt5, repeat, trilinear with mipmaps.
  auto code = assembler.assemble("fragment", withFlags(kPlainFragment, lookupFlags("compressedAlpha", true, true, "trilinear")));
  const auto& b = code->bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(b.end() - 4, b.end()), (std::vector<std::uint8_t>{0x05, 0x02, 0x10, 0x12}));
}

TEST(RendererPrograms, FilterStandardProgramsAssemble) {
  ShaderAssembler assembler;
  expectAssembles(assembler, "vertex", kFilterVertex, 2);
  expectAssembles(assembler, "fragment", kFilterFragment, 1);
}

// The same programs through to a real GPU context: translated, compiled, linked and drawn.
class RendererProgramsOnGpu : public testsupport::GLFixture {};

TEST_F(RendererProgramsOnGpu, EveryProgramUploads) {
  ShaderAssembler assembler;
  // assemble2 takes the context, version 1 and both sources; a non-null result means the pair was
  // uploaded.
  EXPECT_NE(assembler.assemble2(*context, 1, kQuadVertex, kQuadFragment), nullptr);
  EXPECT_NE(assembler.assemble2(*context, 1, kFilterVertex, kFilterFragment), nullptr);
  for (const auto& flags : allLookupFlags()) {
    EXPECT_NE(assembler.assemble2(*context, 1, kTintedVertex, withFlags(kTintedFragment, flags)), nullptr) << flags;
    EXPECT_NE(assembler.assemble2(*context, 1, kPlainVertex, withFlags(kPlainFragment, flags)), nullptr) << flags;
  }
}

TEST_F(RendererProgramsOnGpu, QuadProgramScalesColoursByTheAlphaConstant) {
  ShaderAssembler assembler;
  context->setProgram(assembler.assemble2(*context, 1, kQuadVertex, kQuadFragment));
  // Blending one, zero writes the shader output unchanged over the black clear.
  context->setBlendFactors("one", "zero");
  context->clear(0, 0, 0, 1);
  std::vector<double> alpha = {0.5, 1, 1, 1};
  // vc0 halves red and keeps the other channels; vc1 gets an identity matrix, so positions pass
  // through as given.
  context->setProgramConstantsFromVector("vertex", 0, alpha);
  context->setProgramConstantsFromMatrix("vertex", 1, platform::geom::Matrix3D());
  // Left half of the target, red with a little blue.
  std::vector<double> data = {-1, 1, 1, 0, 0.2, 1, 0, 1, 1, 0, 0.2, 1, -1, -1, 1, 0, 0.2, 1, 0, -1, 1, 0, 0.2, 1};
  // Each vertex is six floats, x and y followed by the colour 1, 0, 0.2, 1, hence four vertices of
  // six.
  auto vertices = context->createVertexBuffer(4, 6);
  vertices->uploadFromVector(data, 0, 4);
  auto indices = context->createIndexBuffer(6);
  // Two triangles cover the quad.
  std::vector<std::uint32_t> order = {0, 1, 2, 1, 3, 2};
  indices->uploadFromVector(order, 0, 6);
  // Attribute 0 reads the position from offset 0, attribute 1 the colour from offset 2.
  context->setVertexBufferAt(0, vertices, 0, "float2");
  context->setVertexBufferAt(1, vertices, 2, "float4");
  context->drawTriangles(indices);
  // Red 1 times 0.5 gives 0x80 and blue 0.2 gives 0x33 at full alpha; a pixel on the right still
  // shows the black clear.
  EXPECT_TRUE(testsupport::colorNear(pixel(8, 8), 0xFF800033));
  EXPECT_TRUE(testsupport::colorNear(pixel(56, 8), 0xFF000000));
}

TEST_F(RendererProgramsOnGpu, BrokenSourceNeverReachesTheGpu) {
  ShaderAssembler assembler;
  // A no-op sink keeps the assembler's log output quiet until it is reset below.
  platform::Log::setSink([](std::string_view) {});
  try {
    assembler.assemble2(*context, 1, kQuadVertex, "tex oc, v0, fs9 <2d>");
    FAIL() << "no throw";
  } catch (const engine::shaders::ShaderAssemblyError& e) {
    // The message names the operand, its index 9 against the limit of 8, and the offending line.
    EXPECT_STREQ(e.what(), "error: register operand 2 (9) index exceeds limit of 8.\n  at line 0 tex oc, v0, fs9 <2d>");
  }
  // A vertex constant index of 128 is rejected the same way.
  EXPECT_THROW(assembler.assemble2(*context, 1, "mov op, vc128", kQuadFragment), engine::shaders::ShaderAssemblyError);
  platform::Log::setSink(nullptr);
}
