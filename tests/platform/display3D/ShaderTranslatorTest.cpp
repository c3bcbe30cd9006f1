#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
  fs::path dir = fs::temp_directory_path() / ("drifton_glsl_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "p.vert") << vertex.source;
  std::ofstream(dir / "p.frag") << fragment.source;
  std::string cmd = "glslangValidator -l " + (dir / "p.vert").string() + " " + (dir / "p.frag").string() + " > " +
                    (dir / "log").string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  std::stringstream log;
  log << std::ifstream(dir / "log").rdbuf();
  fs::remove_all(dir);
  if (rc == 0) return "";
  return log.str() + "\n--- vertex\n" + vertex.source + "--- fragment\n" + fragment.source;
}

TranslatedShader vertexOf(const Code& c, ShaderLanguage l) { return ShaderTranslator::translate(c.bytes, false, l); }
TranslatedShader fragmentOf(const Code& c, ShaderLanguage l) { return ShaderTranslator::translate(c.bytes, true, l); }

// The simplest partners: a vertex program that passes va0 to vi0, a fragment program that shows vi0.
Code passVertex() { return std::move(Code(false).op(0, {VO}, {VA, 0}).op(0, {VI, 0}, {VA, 0})); }
Code passFragment() { return std::move(Code(true).op(0, {FO}, {VI, 0})); }

constexpr ShaderLanguage kLanguages[] = {ShaderLanguage::Essl300, ShaderLanguage::Glsl330};

}  // namespace

TEST(ShaderTranslator, EveryOpcodeValidatesInBothLanguages) {
  struct Case { const char* name; std::uint32_t code; bool vertex; bool matrix; };
  const Case cases[] = {
      {"mov", 0x00, true, false}, {"add", 0x01, true, false}, {"sub", 0x02, true, false}, {"mul", 0x03, true, false},
      {"div", 0x04, true, false}, {"rcp", 0x05, true, false}, {"min", 0x06, true, false}, {"max", 0x07, true, false},
      {"frc", 0x08, true, false}, {"sqt", 0x09, true, false}, {"rsq", 0x0a, true, false}, {"pow", 0x0b, true, false},
      {"log", 0x0c, true, false}, {"exp", 0x0d, true, false}, {"nrm", 0x0e, true, false}, {"sin", 0x0f, true, false},
      {"cos", 0x10, true, false}, {"crs", 0x11, true, false}, {"dp3", 0x12, true, false}, {"dp4", 0x13, true, false},
      {"abs", 0x14, true, false}, {"neg", 0x15, true, false}, {"sat", 0x16, true, false}, {"m33", 0x17, true, true},
      {"m44", 0x18, true, true},  {"m34", 0x19, true, true},  {"sge", 0x29, true, false}, {"slt", 0x2a, true, false},
      {"sgn", 0x2b, true, false}, {"seq", 0x2c, true, false}, {"sne", 0x2d, true, false},
  };
  for (ShaderLanguage lang : kLanguages) {
    for (const Case& c : cases) {
      Code v(false);
      v.op(c.code, {VT, 1, 0x7}, {VA, 0, 0x1B}, {VC, c.matrix ? 4 : 2}).op(0, {VO}, {VT, 1}).op(0, {VI, 0}, {VA, 1});
      Code f(true);
      f.op(c.code, {FT, 0}, {VI, 0}, {FC, c.matrix ? 3 : 27}).op(0, {FO, 0, 0x8}, {FT, 0}).op(0, {FO, 0, 0x7}, {VI, 0});
      EXPECT_EQ(validate(vertexOf(v, lang), fragmentOf(passFragment(), lang)), "") << c.name;
      EXPECT_EQ(validate(vertexOf(passVertex(), lang), fragmentOf(f, lang)), "") << c.name;
    }
    Code kil(true);
    kil.kil({FT, 3, 0xAA}).op(0, {FO}, {VI, 0});
    EXPECT_EQ(validate(vertexOf(passVertex(), lang), fragmentOf(kil, lang)), "") << "kil";

    Code tex(true);
    tex.tex({FT, 0}, {VI, 0}, {0, samplerWord(1, 2, 1)})
        .tex({FT, 1, 0x3}, {VI, 0}, {0, samplerWord(0, 0, 0), -4})
        .tex({FT, 2}, {VI, 0}, {7, samplerWord(5, 1, 3, 0, 2)})
        .tex({FT, 3}, {VI, 0}, {6, samplerWord(1, 0, 2, 1)})
        .op(0x01, {FT, 0}, {FT, 0}, {FT, 1})
        .op(0x01, {FT, 0}, {FT, 0}, {FT, 2})
        .op(0x01, {FO}, {FT, 0}, {FT, 3});
    TranslatedShader t = fragmentOf(tex, lang);
    EXPECT_EQ(validate(vertexOf(passVertex(), lang), t), "") << "tex";
    ASSERT_EQ(t.samplers.size(), 4u);
    EXPECT_EQ(t.samplers[1].filter, 0);
    EXPECT_EQ(t.samplers[2].slot, 7);
    EXPECT_EQ(t.samplers[2].wrap, 3);
    EXPECT_EQ(t.samplers[3].dimension, 1);
  }
}

TEST(ShaderTranslator, RegistersAndRelativeAddressing) {
  // m44 vo, va0, vc[va1.y+3]: rows follow the index; the whole constant bank becomes addressable.
  Code v(false);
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
    EXPECT_EQ(vs.constantRegisters, 128);
    EXPECT_EQ(vs.varyingMask, 0x81u);
    EXPECT_EQ(fs.constantRegisters, 28);
  }
  // Direct constants size the uniform array to the highest register used.
  Code small(false);
  small.op(0x18, {VO}, {VA, 0}, {VC, 5});
  EXPECT_EQ(vertexOf(small, ShaderLanguage::Essl300).constantRegisters, 9);
}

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
  for (const Case& c : cases) {
    EXPECT_THROW(ShaderTranslator::translate(c.bytes, c.fragment, ShaderLanguage::Essl300), std::exception) << c.what;
  }
}
