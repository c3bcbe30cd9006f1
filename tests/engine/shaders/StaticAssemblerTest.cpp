#include <gtest/gtest.h>

#include "engine/shaders/ShaderAssembler.h"

using engine::shaders::ShaderAssembler;

namespace {

// An assembler with static storage, as renderers keep one, is built while this program starts,
// before or after the assembler's own tables exist.
ShaderAssembler sEarlyAssembler;

}  // namespace

TEST(ShaderAssembler, AnAssemblerBuiltDuringStartUpKeepsItsTables) {
  auto code = sEarlyAssembler.assemble("vertex", "mov op, va0");
  EXPECT_TRUE(sEarlyAssembler.succeeded()) << sEarlyAssembler.error();
  EXPECT_EQ(code->length(), 31u);
  ASSERT_NE(ShaderAssembler::opcode("m44"), nullptr);
  ASSERT_NE(ShaderAssembler::sampler("linear"), nullptr);
}
