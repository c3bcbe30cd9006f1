#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shaders/ShaderAssembler.h"

using engine::shaders::ShaderAssembler;

namespace {

// The sampler options the quad-batch image programs put in place of the placeholder
// (spelt "<?\?\?>" here so that it does not form a trigraph).
std::string lookupFlags(const std::string& format, bool mipMapping, bool repeat, const std::string& smoothing) {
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
  source.replace(source.find("<?\?\?>"), 5, flags);
  return source;
}

void expectAssembles(ShaderAssembler& assembler, const std::string& mode, const std::string& source,
                     std::uint32_t instructions) {
  auto code = assembler.assemble(mode, source);
  EXPECT_TRUE(assembler.succeeded()) << source << "\n" << assembler.error();
  EXPECT_EQ(code->length(), 7u + 24 * instructions) << source;
}

}  // namespace

// Every program the renderer assembles, with version 1 and the limits enforced.
TEST(RendererPrograms, QuadBatchProgramsAssemble) {
  ShaderAssembler assembler;
  // "QB_q"
  expectAssembles(assembler, "vertex", "m44 op, va0, vc1 \nmul v0, va1, vc0 \n", 2);
  expectAssembles(assembler, "fragment", "mov oc, v0       \n", 1);
  // "QB_i." for every option combination, tinted and not.
  for (const char* format : {"bgra", "compressed", "compressedAlpha"}) {
    for (bool mipMapping : {false, true}) {
      for (bool repeat : {false, true}) {
        for (const char* smoothing : {"none", "bilinear", "trilinear"}) {
          std::string flags = lookupFlags(format, mipMapping, repeat, smoothing);
          expectAssembles(assembler, "vertex", "m44 op, va0, vc1 \nmul v0, va1, vc0 \nmov v1, va2      \n", 3);
          expectAssembles(assembler, "fragment", withFlags("tex ft1,  v1, fs0 <?\?\?> \nmul  oc, ft1,  v0       \n", flags), 2);
          expectAssembles(assembler, "vertex", "m44 op, va0, vc1 \nmov v1, va2      \n", 2);
          expectAssembles(assembler, "fragment", withFlags("tex  oc,  v1, fs0 <?\?\?> \n", flags), 1);
        }
      }
    }
  }
  // One sampler word checked in full: dxt5, repeat, trilinear with mipmaps.
  auto code = assembler.assemble("fragment", withFlags("tex  oc,  v1, fs0 <?\?\?> \n", lookupFlags("compressedAlpha", true, true, "trilinear")));
  const auto& b = code->bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(b.end() - 4, b.end()), (std::vector<std::uint8_t>{0x05, 0x02, 0x10, 0x12}));
}

TEST(RendererPrograms, FilterStandardProgramsAssemble) {
  ShaderAssembler assembler;
  expectAssembles(assembler, "vertex", "m44 op, va0, vc0 \nmov v0, va1      \n", 2);
  expectAssembles(assembler, "fragment", "tex oc, v0, fs0 <2d, clamp, linear, mipnone>", 1);
}
