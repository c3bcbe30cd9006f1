/*
 * Keeps a fixed pair of assembled programs, built once, to pair with fuzzed code. The input
 * reaches the GPU only after the translator accepts it as some kind, and platform errors from
 * translation or upload count as expected outcomes.
 */
#include <span>

#include "engine/shaders/ShaderAssembler.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzEngine.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/display3D/ShaderTranslator.h"

namespace {

// The fixed programs that fuzzed code of the opposite kind is uploaded beside.
struct Counterparts {
  std::shared_ptr<platform::ByteArray> vertex, fragment;
};

const Counterparts& counterparts() {
  // The vertex source writes v0 and the fragment source reads it, so each can pair with code of
  // the other kind; a broken source would throw here.
  static const Counterparts programs = [] {
    engine::shaders::ShaderAssembler assembler;
    return Counterparts{assembler.assembleOrThrow("vertex", "m44 op, va0, vc0\nmov v0, va1\n"),
                        assembler.assembleOrThrow("fragment", "tex ft0, v0, fs0 <2d,linear>\nmul oc, ft0, v0\n")};
  }();
  return programs;
}

}  // namespace

// Shader byte code: translated as either kind into both GLSL dialects, then uploaded to the GPU
// (headless) beside a valid program of the other kind, so the compiler sees what the translator made.
DRIFTON_FUZZ_TARGET(ShaderByteCode) {
  using platform::display3D::ShaderLanguage;
  using platform::display3D::ShaderTranslator;
  const std::span<const std::uint8_t> code(data, size);
  // Index 0 is vertex and 1 is fragment; one dialect accepting the code as that kind is enough for
  // it to be uploaded.
  bool translates[2] = {false, false};
  for (bool fragment : {false, true}) {
    for (ShaderLanguage language : {ShaderLanguage::Essl300, ShaderLanguage::Glsl330}) {
      try {
        ShaderTranslator::translate(code, fragment, language);
        translates[fragment] = true;
      } catch (const platform::Error&) {
      }
    }
  }
  // Input that neither kind translates returns here, so the engine is only built once some input
  // reaches this point.
  if (!translates[0] && !translates[1]) return 0;
  auto& context = fuzz::FuzzEngine::instance().context();
  const auto& other = counterparts();
  for (bool fragment : {false, true}) {
    if (!translates[fragment]) continue;
    auto program = context.createProgram();
    try {
      if (fragment) program->upload(std::span<const std::uint8_t>(other.vertex->bytes()), code);
      else program->upload(code, std::span<const std::uint8_t>(other.fragment->bytes()));
    } catch (const platform::Error&) {
    }
    // This runs whether or not the upload threw, so programs do not pile up across runs.
    program->dispose();
  }
  return 0;
}
