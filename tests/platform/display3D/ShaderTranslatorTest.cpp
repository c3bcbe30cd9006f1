/*
 * Tests ShaderTranslator by translating byte code to ESSL 300 and GLSL 330 and checking three
 * things: that glslangValidator compiles and links each vertex/fragment pair, that register
 * counts, masks and sampler descriptions come out as expected, and that malformed or randomly
 * damaged input is refused with an exception. Programs come either from ShaderAssembler source
 * text or from the Code builder. Each program under test is paired with a minimal pass-through
 * partner, so a link failure points at the program being tested. validate is the only place where
 * external compilation happens.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/shaders/ShaderAssembler.h"
#include "platform/Errors.h"
#include "platform/display3D/ShaderTranslator.h"
#include "tests/platform/display3D/ByteCode.h"

using namespace bytecode;
using platform::display3D::ShaderLanguage;
using platform::display3D::ShaderTranslator;
using platform::display3D::TranslatedShader;

namespace {

// Compiles and links a translated pair with the reference GLSL front end; returns its log on failure.
std::string validate(const TranslatedShader& vertex, const TranslatedShader& fragment) {
  namespace fs = std::filesystem;
  // The process id keeps concurrently running test processes out of each other's folder; the
  // folder is removed again before returning, whatever the outcome.
  fs::path dir = fs::temp_directory_path() / ("drifton_glsl_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "p.vert") << vertex.source;
  std::ofstream(dir / "p.frag") << fragment.source;
  // Both stages go to one validator run with -l, so their interfaces are linked as well as
  // compiled; stdout and stderr both land in the log so every diagnostic reaches the failure
  // message.
  std::string cmd = "glslangValidator -l " + (dir / "p.vert").string() + " " + (dir / "p.frag").string() + " > " +
                    (dir / "log").string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  std::stringstream log;
  log << std::ifstream(dir / "log").rdbuf();
  fs::remove_all(dir);
  // An empty string means success, so callers compare against "" and gtest prints the log plus
  // both sources otherwise.
  if (rc == 0) return "";
  return log.str() + "\n--- vertex\n" + vertex.source + "--- fragment\n" + fragment.source;
}

// The bool given to translate selects the fragment stage; these helpers only hide it.
TranslatedShader vertexOf(const Code& c, ShaderLanguage l) { return ShaderTranslator::translate(c.bytes, false, l); }
TranslatedShader fragmentOf(const Code& c, ShaderLanguage l) { return ShaderTranslator::translate(c.bytes, true, l); }

// The simplest partners: a vertex program that passes va0 to vi0, a fragment program that shows vi0.
Code passVertex() { return std::move(Code(false).op(0, {VO}, {VA, 0}).op(0, {VI, 0}, {VA, 0})); }
Code passFragment() { return std::move(Code(true).op(0, {FO}, {VI, 0})); }

// Every translation test below runs once per target language.
constexpr ShaderLanguage kLanguages[] = {ShaderLanguage::Essl300, ShaderLanguage::Glsl330};

}  // namespace

// Each opcode is placed in a vertex program and in a fragment program, and each is linked against
// its pass-through partner. The case table gives the operand count and whether the third operand
// is a matrix base, which reads several consecutive constant rows.
TEST(ShaderTranslator, EveryOpcodeValidatesInBothLanguages) {
  struct Case { const char* name; int operands; bool matrix; };
  const Case cases[] = {
      {"mov", 2, false}, {"add", 3, false}, {"sub", 3, false}, {"mul", 3, false}, {"div", 3, false},
      {"rcp", 2, false}, {"min", 3, false}, {"max", 3, false}, {"frc", 2, false}, {"sqt", 2, false},
      {"rsq", 2, false}, {"pow", 3, false}, {"log", 2, false}, {"exp", 2, false}, {"nrm", 2, false},
      {"sin", 2, false}, {"cos", 2, false}, {"crs", 3, false}, {"dp3", 3, false}, {"dp4", 3, false},
      {"abs", 2, false}, {"neg", 2, false}, {"sat", 2, false}, {"m33", 3, true},  {"m44", 3, true},
      {"m34", 3, true},  {"sge", 3, false}, {"slt", 3, false}, {"sgn", 2, false}, {"seq", 3, false},
      {"sne", 3, false},
  };
  engine::shaders::ShaderAssembler assembler;
  // The bytes are copied out of the assembled object, so the returned vector does not depend on
  // that object's lifetime.
  auto assemble = [&](const char* mode, const std::string& source) {
    auto code = assembler.assembleOrThrow(mode, source);
    return std::vector<std::uint8_t>(code->bytes());
  };
  auto passVertexCode = assemble("vertex", "mov op, va0\nmov v0, va1\n");
  auto passFragmentCode = assemble("fragment", "mov oc, v0\n");
  for (ShaderLanguage lang : kLanguages) {
    auto vertexPass = ShaderTranslator::translate(passVertexCode, false, lang);
    auto fragmentPass = ShaderTranslator::translate(passFragmentCode, true, lang);
    for (const Case& c : cases) {
      std::string op = c.name;
      // A swizzled source and a partial write mask exercise component selection; matrix opcodes
      // take vc4 so all their rows stay inside the bank.
      std::string v = op + " vt1.xyz, va0.wzyx" + (c.operands == 3 ? (c.matrix ? ", vc4" : ", vc2") : "") +
                      "\nmov op, vt1\nmov v0, va1\n";
      // fc27 is the highest fragment constant accepted, since fc28 is refused in
      // MalformedByteCodeIsRefused, so the translated uniform array reaches its largest size.
      std::string f = op + " ft0, v0.yx" + (c.operands == 3 ? (c.matrix ? ", fc3" : ", fc27") : "") +
                      "\nmov oc.w, ft0\nmov oc.xyz, v0\n";
      EXPECT_EQ(validate(ShaderTranslator::translate(assemble("vertex", v), false, lang), fragmentPass), "") << op;
      EXPECT_EQ(validate(vertexPass, ShaderTranslator::translate(assemble("fragment", f), true, lang)), "") << op;
    }
    // kil has no destination, and the program must still write its output afterwards.
    auto kil = assemble("fragment", "kil ft3.z\nmov oc, v0\n");
    EXPECT_EQ(validate(vertexPass, ShaderTranslator::translate(kil, true, lang)), "") << "kil";

    // The four lookups differ in dimension, filter, mipmap, wrap and bias options; all results are
    // summed into oc so that no lookup goes unused.
    auto tex = assemble("fragment",
                        "tex ft0, v0, fs0 <2d, linear, miplinear, repeat>\n"
                        "tex ft1.xy, v0, fs0 <2d, nearest, mipnone, clamp, -0.5>\n"
                        "tex ft2, v0, fs7 <2d, anisotropic16x, mipnearest, repeat_u_clamp_v, dxt5>\n"
                        "tex ft3, v0, fs6 <cube, linear, clamp_u_repeat_v>\n"
                        "add ft0, ft0, ft1\nadd ft0, ft0, ft2\nadd oc, ft0, ft3\n");
    TranslatedShader t = ShaderTranslator::translate(tex, true, lang);
    EXPECT_EQ(validate(vertexPass, t), "") << "tex";
    // There is one entry per distinct sampler; samplers[2].slot is 7 because the third line reads
    // fs7.
    ASSERT_EQ(t.samplers.size(), 4u);
    EXPECT_EQ(t.samplers[0].mipmap, 2);
    EXPECT_EQ(t.samplers[1].filter, 0);
    EXPECT_EQ(t.samplers[2].slot, 7);
    EXPECT_EQ(t.samplers[2].filter, 5);
    EXPECT_EQ(t.samplers[2].wrap, 3);
    EXPECT_EQ(t.samplers[3].dimension, 1);
    EXPECT_EQ(t.samplers[3].wrap, 2);
  }
}

TEST(ShaderTranslator, RegistersAndRelativeAddressing) {
  // m44 vo, va0, vc[va1.y+3]: rows follow the index; the whole constant bank becomes addressable.
  Code v(false);
  // va1 serves only as the relative index, yet it still counts in attributeMask 0x3 along with
  // va0; writing v0 and v7 gives varyingMask 0x81, which is bits 0 and 7.
  v.op(0x18, {VO}, {VA, 0}, {VC, 1, 0xE4, true, VA, 1, 3})
      .op(0, {VT, 7}, {VC, 2, 0xE4, true, VT, 7, 255})
      .op(0, {VI, 7}, {VT, 7})
      .op(0, {VI, 0}, {VC, 127});
  Code f(true);
  f.op(0x03, {FT, 7}, {VI, 7}, {FC, 27}).op(0, {FO}, {FT, 7}).op(0, {FD, 0, 1}, {VI, 0, 0x00});
  for (ShaderLanguage lang : kLanguages) {
    TranslatedShader vs = vertexOf(v, lang);
    TranslatedShader fs = fragmentOf(f, lang);
    EXPECT_EQ(validate(vs, fs), "");
    EXPECT_EQ(vs.attributeMask, 0x3u);
    // Relative addressing into vc sizes the uniform array to the whole 128-register vertex bank
    // rather than to the highest index used.
    EXPECT_EQ(vs.constantRegisters, 128);
    EXPECT_EQ(vs.varyingMask, 0x81u);
    // Only fc27 is read directly, so the fragment array holds 28 registers, the index plus one.
    EXPECT_EQ(fs.constantRegisters, 28);
  }
  // The same from source text: relative rows of a matrix read past the index.
  engine::shaders::ShaderAssembler assembler;
  auto rel = assembler.assembleOrThrow("vertex", "m44 op, va0, vc[va1.y+3]\nmov vt0, vc[vt0.w+255].xy\nmov v0, vt0\n");
  EXPECT_EQ(validate(ShaderTranslator::translate(rel->bytes(), false, ShaderLanguage::Essl300),
                     fragmentOf(passFragment(), ShaderLanguage::Essl300)), "");
  // Direct constants size the uniform array to the highest register used.
  Code small(false);
  small.op(0x18, {VO}, {VA, 0}, {VC, 5});
  // m44 with vc5 reads four rows, vc5 through vc8, so the array needs 9 registers.
  EXPECT_EQ(vertexOf(small, ShaderLanguage::Essl300).constantRegisters, 9);
}

// The first two lookups use slot 2 with identical options and collapse into one sampler entry; the
// third changes only the wrap field and gets a second entry, whose wrap is 1.
TEST(ShaderTranslator, SamplerOptionsMakeOneSamplerEachAndAreShared) {
  Code f(true);
  f.tex({FT, 0}, {VI, 0}, {2, samplerWord(1, 0, 0)})
      .tex({FT, 1}, {VI, 0}, {2, samplerWord(1, 0, 0)})
      .tex({FT, 2}, {VI, 0}, {2, samplerWord(0, 0, 1)})
      .op(0, {FO}, {FT, 2});
  TranslatedShader t = fragmentOf(f, ShaderLanguage::Essl300);
  ASSERT_EQ(t.samplers.size(), 2u);
  EXPECT_EQ(t.samplers[0].slot, 2);
  EXPECT_EQ(t.samplers[1].wrap, 1);
}

TEST(ShaderTranslator, MalformedByteCodeIsRefused) {
  // c is taken by value, so each case patches its own copy of a freshly built program.
  auto withByte = [](Code c, std::size_t at, std::uint8_t value) {
    c.bytes[at] = value;
    return c.bytes;
  };
  const std::size_t tok = 7;  // first instruction
  struct Case { const char* what; std::vector<std::uint8_t> bytes; bool fragment; };
  std::vector<Case> cases = {
      {"empty", {}, false},
      {"short header", {0xA0, 1, 0, 0}, false},
      {"bad magic", withByte(passVertex(), 0, 0xA2), false},
      {"bad second magic", withByte(passVertex(), 5, 0), false},
      {"version 2", withByte(passVertex(), 1, 2), false},
      {"version 0", withByte(passVertex(), 1, 0), false},
      {"fragment given as vertex", passFragment().bytes, false},
      {"vertex given as fragment", passVertex().bytes, true},
      {"bad kind", withByte(passVertex(), 6, 7), false},
      {"header only", Code(false).bytes, false},
      {"unknown opcode", withByte(passVertex(), tok, 0x22), false},
      {"ddx is version 2", withByte(passFragment(), tok, 0x1a), true},
      {"tex in vertex", Code(false).tex({VT}, {VA}, {0}).op(0, {VO}, {VT}).bytes, false},
      {"kil in vertex", Code(false).kil({VA}).op(0, {VO}, {VA}).bytes, false},
      {"write to attribute", Code(false).op(0, {VA}, {VA}).op(0, {VO}, {VA}).bytes, false},
      {"write to constant", Code(true).op(0, {FC}, {VI}).op(0, {FO}, {VI}).bytes, true},
      {"varying written in fragment", Code(true).op(0, {VI}, {FC}).op(0, {FO}, {FC}).bytes, true},
      {"empty write mask", Code(false).op(0, {VO, 0, 0}, {VA}).bytes, false},
      {"write mask above w", Code(false).op(0, {VO, 0, 0x1F}, {VA}).bytes, false},
      {"vc128", Code(false).op(0, {VO}, {VC, 128}).bytes, false},
      {"fc28", Code(true).op(0, {FO}, {FC, 28}).bytes, true},
      {"va8", Code(false).op(0, {VO}, {VA, 8}).bytes, false},
      {"m44 rows past the bank", Code(false).op(0x18, {VO}, {VA}, {VC, 125}).bytes, false},
      {"vo1", Code(false).op(0, {VO, 1}, {VA}).bytes, false},
      {"read output", Code(false).op(0, {VO}, {VO}).bytes, false},
      {"read attribute in fragment", Code(true).op(0, {FO}, {VA}).bytes, true},
      {"sampler as value", Code(true).op(0, {FO}, {FS}).bytes, true},
      {"register type 7", Code(false).op(0, {VO}, {7}).bytes, false},
      {"relative in fragment", Code(true).op(0, {FO}, {FC, 0, 0xE4, true, FT, 0, 0}).bytes, true},
      {"relative on attribute", Code(false).op(0, {VO}, {VA, 0, 0xE4, true, VA, 0, 0}).bytes, false},
      {"relative index register out of range", Code(false).op(0, {VO}, {VC, 9, 0xE4, true, VA, 0, 0}).bytes, false},
      {"sampler word type", Code(true).tex({FO}, {VI}, {0, 4}).bytes, true},
      {"3d sampler", Code(true).tex({FO}, {VI}, {0, samplerWord(1, 0, 0, 2)}).bytes, true},
      {"sampler 8", Code(true).tex({FO}, {VI}, {8, 5}).bytes, true},
      {"bad filter", Code(true).tex({FO}, {VI}, {0, samplerWord(6, 0, 0)}).bytes, true},
      {"bad mipmap", Code(true).tex({FO}, {VI}, {0, samplerWord(1, 3, 0)}).bytes, true},
      {"sampler with two dimensions",
       Code(true).tex({FT}, {VI}, {0, 5}).tex({FO}, {VI}, {0, samplerWord(0, 0, 0, 1)}).bytes, true},
      {"no output written", Code(false).op(0, {VT}, {VA}).bytes, false},
      {"truncated instruction", [] { auto b = passVertex().bytes; b.pop_back(); return b; }(), false},
  };
  // Any std::exception counts as a refusal; the case name is printed when a case is wrongly
  // accepted.
  for (const Case& c : cases) {
    EXPECT_THROW(ShaderTranslator::translate(c.bytes, c.fragment, ShaderLanguage::Essl300), std::exception) << c.what;
  }
}

TEST(ShaderTranslator, DamagedByteCodeIsRefusedOrTranslatedNeverMisread) {
  engine::shaders::ShaderAssembler assembler;
  auto code = assembler.assembleOrThrow("fragment",
                                        "tex ft0, v0, fs1 <2d, linear, miplinear, repeat>\nm44 ft1, ft0, fc3\n"
                                        "kil ft1.w\nmul oc, ft1, fc0\n");
  std::vector<std::uint8_t> original(code->bytes());
  std::uint32_t seed = 12345;
  // A fixed-seed linear congruential generator damages the same bytes on every run, so a failure
  // reproduces.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::uint8_t> damaged = original;
    // One to three positions receive the generator's top byte; a position can repeat, so fewer
    // bytes may actually change.
    for (int n = 1 + next() % 3; n > 0; --n) damaged[next() % damaged.size()] = std::uint8_t(next() >> 24);
    // One pass in eight also truncates the code to a random shorter length, possibly zero.
    if (next() % 8 == 0) damaged.resize(next() % damaged.size());
    try {
      TranslatedShader t = ShaderTranslator::translate(damaged, true, ShaderLanguage::Essl300);
      // Accepted output must at least begin with the ESSL version line; any exception other than
      // ArgumentError escapes and fails the test.
      EXPECT_EQ(t.source.find("#version 300 es"), 0u);
    } catch (const platform::ArgumentError&) {
      ++refused;
    }
  }
  // More than 100 of the 3000 passes must be refused, which shows that the damage really reaches
  // the translator's checks.
  EXPECT_GT(refused, 100);
}
