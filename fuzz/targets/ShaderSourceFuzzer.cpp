#include <string_view>

#include "engine/shaders/ShaderAssembler.h"
#include "fuzz/FuzzTarget.h"

// Shader source text; the first byte picks the program kind and the version.
DRIFTON_FUZZ_TARGET(ShaderSource) {
  if (size < 1) return 0;
  const std::string_view mode = data[0] & 1 ? engine::shaders::ShaderAssembler::FRAGMENT
                                            : engine::shaders::ShaderAssembler::VERTEX;
  const std::uint32_t version = data[0] & 2 ? 2 : 1;
  const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
  engine::shaders::ShaderAssembler assembler;
  assembler.assemble(mode, source, version, (data[0] & 4) != 0);
  return 0;
}
