#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::display3D {

// The GLSL dialect a translation is written in.
enum class ShaderLanguage { Essl300, Glsl330 };

// How one GLSL sampler of a translated fragment program reads its texture slot. Every distinct
// combination of slot and sampler options in the byte code gets its own sampler, so options are
// applied per lookup at draw time.
struct SamplerUse {
  int slot = 0;       // texture slot set with setTextureAt (the fs register number)
  int filter = 0;     // 0 nearest, 1 linear, 2..5 anisotropic 2x..16x
  int mipmap = 0;     // 0 none, 1 nearest, 2 linear
  int wrap = 0;       // 0 clamp, 1 repeat, 2 clamp u / repeat v, 3 repeat u / clamp v
  int dimension = 0;  // 0 2d, 1 cube
  bool operator==(const SamplerUse&) const = default;
};

// GLSL made from one program's byte code, with what the context must feed it.
struct TranslatedShader {
  std::string source;
  bool fragment = false;
  std::uint32_t attributeMask = 0;  // va registers read (vertex programs)
  std::uint32_t varyingMask = 0;    // vi registers written (vertex) or read (fragment)
  int constantRegisters = 0;        // size of the vc/fc uniform array, 0 when unused
  std::vector<SamplerUse> samplers; // uniform "sampler<i>" reads samplers[i]
};

// Translates the engine's shader byte code (version 1) into GLSL. Nothing of the input but
// register numbers reaches the output text. Malformed byte code throws ArgumentError.
class ShaderTranslator {
 public:
  static constexpr int MAX_TOKENS = 4096;
  static TranslatedShader translate(std::span<const std::uint8_t> code, bool fragment, ShaderLanguage language);
};

}  // namespace platform::display3D
