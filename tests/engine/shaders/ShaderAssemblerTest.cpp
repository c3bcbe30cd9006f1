/*
 * Tests the shader assembler by assembling small text programs and comparing the resulting bytes,
 * error text and log lines against fixed expectations. The expected bytes come from three helpers.
 * hex turns grouped hex text into bytes, header builds the 7-byte prefix from the version and the
 * fragment flag, and toHex renders both sides so a mismatch shows readable bytes. QuietAssembler
 * sends the platform log into a vector, so warnings, errors and debug traces can be compared. The
 * opcode, register and sampler tables are static and shared by every assembler. The range tests
 * show that register limits follow the version and ignore-limits switch of the latest assemble
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/shaders/ShaderAssembler.h"
#include "engine/shaders/ShaderAssemblyError.h"
#include "platform/Log.h"

using engine::shaders::ShaderAssembler;

namespace {

// Hex text ("A0 01 | 00") to bytes; spaces and bars only group for the reader.
std::vector<std::uint8_t> hex(const std::string& text) {
  // Collects the decoded bytes in text order.
  std::vector<std::uint8_t> out;
  // Only hex digits are kept, so spaces and '|' vanish and the pairing below runs over the bare
  // digits.
  std::string digits;
  for (char c : text) {
    // The cast to unsigned char keeps isxdigit away from negative char values, which it does not
    // accept.
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  // Digits are read in pairs; an odd trailing digit is dropped, so "A0 01 | 0" gives just A0 01.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    // Two hex digits parse to 0..255, so the narrowing cast never loses a value.
    out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Renders bytes as upper-case two-digit hex separated by single spaces, e.g. {0xA0, 0x01} becomes
// "A0 01", so gtest failure output lines up byte for byte.
std::string toHex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // Four chars hold the optional space, two digits and the terminator.
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only the first byte is written without a leading space.
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    out += buf;
  }
  return out;
}

// Builds the 7-byte prefix: 0xA0, the version as four little-endian bytes, 0xA1, then 1 for
// fragment or 0 for vertex. Version 2 in fragment mode gives A0 02 00 00 00 A1 01. The "7u +" in
// the length checks below is this prefix.
std::vector<std::uint8_t> header(std::uint32_t version, bool fragment) {
  return {0xA0, static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8),
          static_cast<std::uint8_t>(version >> 16), static_cast<std::uint8_t>(version >> 24), 0xA1,
          static_cast<std::uint8_t>(fragment ? 1 : 0)};
}

// An assembler whose debug-log lines are kept for inspection rather than printed.
struct QuietAssembler : ShaderAssembler {
  // Every line written to the log while this object is alive, in order of writing.
  std::vector<std::string> traces;
  explicit QuietAssembler(bool debugging = false) : ShaderAssembler(debugging) {
    // The sink is global and the lambda captures this, so only the most recently built
    // QuietAssembler records, and the destructor must reset the sink before the object goes away.
    platform::Log::setSink([this](std::string_view t) { traces.emplace_back(t); });
  }
  ~QuietAssembler() override { platform::Log::setSink(nullptr); }
};

// One single-instruction program and the 24 bytes it must encode to.
struct EncodingCase {
  const char* mode;
  const char* source;
  std::uint32_t version;
  bool ignorelimits;
  const char* instructions;  // every byte after the header
};

}  // namespace

// Each case assembles one instruction and must yield exactly the header plus the case's 24 bytes,
// with nothing in between or after.
TEST(ShaderAssembler, EncodesInstructionsByteExactly) {
  const EncodingCase cases[] = {
      // The plain forms: destination, one or two sources, padding.
      {"vertex", "mov op, va0", 1, false, "00000000 | 0000 0F 03 | 0000 00 E4 00 00 0000 | 0000000000000000"},
      {"vertex", "m44 op, va0, vc0", 1, false, "18000000 | 0000 0F 03 | 0000 00 E4 00 00 0000 | 0000 00 E4 01 00 0000"},
      {"vertex", "mov v0, va1", 1, false, "00000000 | 0000 0F 04 | 0100 00 E4 00 00 0000 | 0000000000000000"},
      {"fragment", "kil ft0.x", 1, false, "27000000 | 00000000 | 0000 00 00 02 00 0000 | 0000000000000000"},
      // Masks and swizzles; upper-case components are not components.
      {"fragment", "mov ft0.xy, fc0.zw", 1, false, "00000000 | 0000 03 02 | 0000 00 FE 01 00 0000 | 0000000000000000"},
      {"fragment", "mov ft1.zw, fc2.wzyx", 1, false, "00000000 | 0100 0C 02 | 0200 00 1B 01 00 0000 | 0000000000000000"},
      {"fragment", "mov ft0.w, fc0.xyz", 1, false, "00000000 | 0000 08 02 | 0000 00 A4 01 00 0000 | 0000000000000000"},
      {"fragment", "add ft0, fc0.w, fc1.x", 1, false, "01000000 | 0000 0F 02 | 0000 00 FF 01 00 0000 | 0100 00 00 01 00 0000"},
      {"fragment", "mov ft0.XY, fc0", 1, false, "00000000 | 0000 0F 02 | 0000 00 E4 01 00 0000 | 0000000000000000"},
      // Aliases encode the register they stand for; a sampler outside the sampler slot is a plain source.
      {"fragment", "mov oc, v0", 1, false, "00000000 | 0000 0F 03 | 0000 00 E4 04 00 0000 | 0000000000000000"},
      {"fragment", "mov oc, fi3", 1, false, "00000000 | 0000 0F 03 | 0300 00 E4 04 00 0000 | 0000000000000000"},
      {"fragment", "mov od, fs1", 1, false, "00000000 | 0000 0F 06 | 0100 00 E4 05 00 0000 | 0000000000000000"},
      // Relative addressing: index register number, offset, index type and select with bit 15.
      {"vertex", "mov vt0, vc[va0.y+3].xy", 1, false, "00000000 | 0000 0F 02 | 0000 03 54 01 00 0180 | 0000000000000000"},
      {"vertex", "mov vt0, vc[vt2.w+255]", 1, false, "00000000 | 0000 0F 02 | 0200 FF E4 01 02 0380 | 0000000000000000"},
      {"vertex", "mov vt0, vc[va0.x]", 1, false, "00000000 | 0000 0F 02 | 0000 00 E4 01 00 0080 | 0000000000000000"},
      // The sampler word: 5, format, dimension, special bits, wrap, mipmap, filter; the bias in eighths.
      {"fragment", "tex oc, v0, fs0 <2d, clamp, linear, mipnone>", 1, false,
       "28000000 | 0000 0F 03 | 0000 00 E4 04 00 0000 | 0000 00 00 05000010"},
      {"fragment", "tex ft0, v0, fs0 <2d,repeat,miplinear,linear,-0.5>", 1, false,
       "28000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0000 FC 00 05001012"},
      {"fragment", "tex ft0, v0, fs2", 1, false, "28000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0200 00 00 05000000"},
      {"fragment", "tex ft0, v0, fs0 <centroid single ignoresampler>", 1, false,
       "28000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0000 00 00 05000700"},
      {"fragment", "tex ft0, v0, fs0 <3d, dxt5, clamp_u_repeat_v, anisotropic16x, mipnearest>", 1, false,
       "28000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0000 00 00 05222051"},
      {"fragment", "tex ft0, v0, fs0 <cube, video, repeat_u_clamp_v, nearest, 15.875>", 1, false,
       "28000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0000 7F 00 05133000"},
      {"fragment", "tex ft0, v0, fs0 <linear, nearest, wrap, -16, 0.3>", 1, false,  // the last of a field wins
       "28000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0000 02 00 05001000"},
      {"fragment", "tex ft0, v0, fs0 <2d, nonsense>", 1, false,  // a word that is no number gives bias 0
       "28000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0000 00 00 05000000"},
      // Comments end the line.
      {"fragment", "mov oc, v0 // to the colour output", 1, false,
       "00000000 | 0000 0F 03 | 0000 00 E4 04 00 0000 | 0000000000000000"},
      // Version 2: conditionals without destination, derivatives, larger register files.
      {"fragment", "ife ft0.x, fc0.y", 2, false, "1C000000 | 00000000 | 0000 00 00 02 00 0000 | 0000 00 55 01 00 0000"},
      {"fragment", "els", 2, false, "20000000 | 00000000 | 0000000000000000 | 0000000000000000"},
      {"fragment", "eif", 2, false, "21000000 | 00000000 | 0000000000000000 | 0000000000000000"},
      {"fragment", "ddx ft0, v0", 2, false, "1A000000 | 0000 0F 02 | 0000 00 E4 04 00 0000 | 0000000000000000"},
      {"vertex", "mov vt25, vc249", 2, false, "00000000 | 1900 0F 02 | F900 00 E4 01 00 0000 | 0000000000000000"},
      {"fragment", "mov fo3, fc63", 2, false, "00000000 | 0300 0F 03 | 3F00 00 E4 01 00 0000 | 0000000000000000"},
      // Limits ignored: every register file goes up to 1024.
      {"vertex", "mov vt0, vc1024", 1, true, "00000000 | 0000 0F 02 | 0004 00 E4 01 00 0000 | 0000000000000000"},
  };
  // One assembler serves all cases, so each case also runs on an object that has just assembled
  // the previous one.
  ShaderAssembler assembler;
  for (const auto& c : cases) {
    auto code = assembler.assemble(c.mode, c.source, c.version, c.ignorelimits);
    // ASSERT stops the loop at the first failing case, since the comparison below would only
    // repeat the error.
    ASSERT_TRUE(assembler.succeeded()) << c.source << ": " << assembler.error();
    // The fragment byte of the header is derived from the mode string, so only "fragment" sets it.
    std::vector<std::uint8_t> expected = header(c.version, std::string(c.mode) == "fragment");
    auto body = hex(c.instructions);
    // Guards the table itself: a case whose hex text does not spell exactly 24 bytes fails here,
    // before any byte comparison.
    ASSERT_EQ(body.size(), 24u) << c.source;
    expected.insert(expected.end(), body.begin(), body.end());
    // Both sides are compared as hex text, so the failure message shows which bytes differ.
    EXPECT_EQ(toHex(code->bytes()), toHex(expected)) << c.source;
    // The returned pointer is the same object that shadercode() hands out afterwards.
    EXPECT_EQ(code, assembler.shadercode());
  }
}

// A program is the 7-byte header followed by one 24-byte token per accepted line. The empty source
// gives the header alone, and two instructions separated by CRLF and blank lines give 7 + 48 = 55
// bytes.
TEST(ShaderAssembler, ProgramsAreHeaderPlusOneTokenPerInstruction) {
  QuietAssembler assembler;
  EXPECT_EQ(assembler.assemble("vertex", "")->bytes(), header(1, false));
  auto code = assembler.assemble("vertex", "m44 op, va0, vc1 \r\n\r\n mul v0, va1, vc0\n\n\n");
  EXPECT_EQ(code->length(), 7u + 2 * 24);
  // Unknown, upper-case and too-short lines are skipped, the first two with a warning.
  code = assembler.assemble("vertex", "MOV op, va0\nfoo bar\nxy\nmov op, va0");
  EXPECT_TRUE(assembler.succeeded());
  EXPECT_EQ(code->length(), 7u + 24);
  // Warning line numbers count from 0, and the too-short "xy" is skipped without a warning.
  EXPECT_EQ(assembler.traces, (std::vector<std::string>{"warning: bad line 0: MOV op, va0", "warning: bad line 1: foo bar"}));
  // The next assembly hands out a new array and leaves the old one alone.
  auto again = assembler.assemble("vertex", "");
  // A new assembly returns a different array, while the earlier one keeps its 31 bytes.
  EXPECT_NE(again, code);
  EXPECT_EQ(code->length(), 7u + 24);
}

// Each case expects the first error's message, a newline, two spaces, "at line N " and the raw
// source line. A bad mode is reported with "ERROR:" in upper case, and every other error with
// "error:". The reported limit is the register file's range plus one. In version 1 vc has range
// 127, so vc128 fails with "limit of 128". With ignorelimits, vc1025 exceeds 1024 and fails with
// "limit of 1025".
TEST(ShaderAssembler, ReportsTheFirstErrorWithItsLine) {
  struct Case {
    const char* mode;
    const char* source;
    std::uint32_t version;
    bool ignorelimits;
    const char* error;
  };
  const Case cases[] = {
      {"geometry", "mov op, va0", 1, false,
       "ERROR: mode needs to be \"fragment\" or \"vertex\" but is \"geometry\".\n  at line 0 mov op, va0"},
      {"fragment", "ddx ft0, v0", 1, false, "error: opcode requires version 2.\n  at line 0 ddx ft0, v0"},
      {"fragment", "ife ft0.x, fc0.x", 1, false, "error: opcode requires version 2.\n  at line 0 ife ft0.x, fc0.x"},
      {"vertex", "tex vt0, va0, fs0 <2d>", 1, false,
       "error: opcode is only allowed in fragment programs.\n  at line 0 tex vt0, va0, fs0 <2d>"},
      {"vertex", "mov op, va0\nkil vt0.x", 1, false,
       "error: opcode is only allowed in fragment programs.\n  at line 1 kil vt0.x"},
      {"fragment", "mov oc, va0", 1, false,
       "error: register operand 1 (va0) only allowed in vertex programs.\n  at line 0 mov oc, va0"},
      {"vertex", "mov op, fc0", 1, false,
       "error: register operand 1 (fc0) only allowed in fragment programs.\n  at line 0 mov op, fc0"},
      {"vertex", "mov vt0, vc128", 1, false,
       "error: register operand 1 (128) index exceeds limit of 128.\n  at line 0 mov vt0, vc128"},
      {"fragment", "mov ft8, fc0", 1, false,
       "error: register operand 0 (8) index exceeds limit of 8.\n  at line 0 mov ft8, fc0"},
      {"fragment", "mov fo1, fc0", 1, false,
       "error: register operand 0 (1) index exceeds limit of 1.\n  at line 0 mov fo1, fc0"},
      {"vertex", "mov vt26, vc0", 2, false,
       "error: register operand 0 (26) index exceeds limit of 26.\n  at line 0 mov vt26, vc0"},
      {"vertex", "mov vt0, vc1025", 1, true,
       "error: register operand 1 (1025) index exceeds limit of 1025.\n  at line 0 mov vt0, vc1025"},
      {"vertex", "mov vt0, VA0", 1, false,
       "error: could not find register name for operand 1 (VA0).\n  at line 0 mov vt0, VA0"},
      {"vertex", "mov vt0, vd0", 1, false,
       "error: could not find register name for operand 1 (vd0).\n  at line 0 mov vt0, vd0"},
      {"vertex", "mov vt0, vc[va0.x+256]", 1, false,
       "error: index offset 256 out of bounds. [0..255]\n  at line 0 mov vt0, vc[va0.x+256]"},
      {"vertex", "mov vt0, vc[va0]", 1, false, "error: bad index register select\n  at line 0 mov vt0, vc[va0]"},
      {"vertex", "mov vt0, vc[vd0.x]", 1, false, "error: bad index register\n  at line 0 mov vt0, vc[vd0.x]"},
      {"vertex", "mov vc[va0.x], vt0", 1, false,
       "error: relative can not be destination\n  at line 0 mov vc[va0.x], vt0"},
      {"fragment", "mov oc, v0 ; comment", 1, false,
       "error: wrong number of operands. found 3 but expected 2.\n  at line 0 mov oc, v0 ; comment"},
      {"fragment", "mov oc", 1, false, "error: wrong number of operands. found 1 but expected 2.\n  at line 0 mov oc"},
      // An offset of four digits is no relative operand; what is left of it reads as "vc" and "va0.x".
      {"vertex", "mov vt0, vc[va0.x+1234]", 1, false,
       "error: wrong number of operands. found 3 but expected 2.\n  at line 0 mov vt0, vc[va0.x+1234]"},
      {"vertex", "mov VT0, vc0", 1, false,
       "error: could not find register name for operand 0 (VT0).\n  at line 0 mov VT0, vc0"},
      // Runs of line breaks collapse, so empty lines do not count; the raw line is quoted.
      {"vertex", "\n\n\r\n  m44 op, va9, vc0  // edge\n", 1, false,
       "error: register operand 1 (9) index exceeds limit of 8.\n  at line 1   m44 op, va9, vc0  // edge"},
  };
  // A fresh assembler per case makes traces.back() this case's error, not a leftover from an
  // earlier case.
  for (const auto& c : cases) {
    QuietAssembler assembler;
    auto code = assembler.assemble(c.mode, c.source, c.version, c.ignorelimits);
    EXPECT_EQ(assembler.error(), c.error) << c.source;
    EXPECT_FALSE(assembler.succeeded()) << c.source;
    // A failed assembly still returns a code object, with length 0.
    EXPECT_EQ(code->length(), 0u) << c.source;
    // The error text is also the last line sent to the log.
    EXPECT_EQ(assembler.traces.back(), c.error) << c.source;
  }
}

// Indices and biases that do not fit their fields are refused instead of wrapping.
TEST(ShaderAssembler, RefusesValuesThatWouldWrap) {
  struct Case {
    const char* mode;
    const char* source;
    std::uint32_t version;
    bool ignorelimits;
    const char* error;
  };
  // 4294967297 is 2^32 + 1, which would read as 1 in 32 bits, and the message echoes the full
  // number. The bias range [-16..15.875] is whole eighths in one signed byte: -0.5 encodes as -4
  // (FC) and 15.875 as 127 (7F), so 16 and -16.125 lie just outside.
  const Case cases[] = {
      {"vertex", "mov vt0, vc4294967297", 1, false, "error: register operand 1 (4294967297) index exceeds limit of 128."},
      {"vertex", "mov vt0, vc99999999999999999999", 2, true,
       "error: register operand 1 (99999999999999999999) index exceeds limit of 1025."},
      {"vertex", "mov vt0, vc[va65537.x]", 1, true, "error: register operand 1 (0) index exceeds limit of 1025."},
      {"fragment", "mov fd1, ft0", 1, false, "error: register operand 0 (1) index exceeds limit of 1."},
      {"fragment", "mov fd65536, ft0", 1, false, "error: register operand 0 (65536) index exceeds limit of 1."},
      {"fragment", "mov fd1, ft0", 2, false, "error: register operand 0 (1) index exceeds limit of 1."},
      {"fragment", "tex ft0, v0, fs0 <2d, 16>", 1, false, "error: texture bias 16 out of bounds. [-16..15.875]"},
      {"fragment", "tex ft0, v0, fs0 <2d, -16.125>", 1, false, "error: texture bias -16.125 out of bounds. [-16..15.875]"},
      {"fragment", "tex ft0, v0, fs0 <2d, 1e300>", 1, false, "error: texture bias 1e+300 out of bounds. [-16..15.875]"},
  };
  for (const auto& c : cases) {
    QuietAssembler assembler;
    auto code = assembler.assemble(c.mode, c.source, c.version, c.ignorelimits);
    EXPECT_EQ(assembler.error(), std::string(c.error) + "\n  at line 0 " + c.source);
    EXPECT_EQ(code->length(), 0u) << c.source;
  }
  // fd has range 0 without ignorelimits, so fd0 is the one accepted index while fd1 fails in both
  // versions above.
  ShaderAssembler assembler;
  assembler.assemble("fragment", "mov fd0, ft0", 1);
  EXPECT_TRUE(assembler.succeeded()) << assembler.error();
}

// Lines of 300000 characters must end in an ordinary error or a success.
TEST(ShaderAssembler, VeryLongLinesGetAnErrorNotACrash) {
  QuietAssembler assembler;
  const std::string digits(300000, '7');
  assembler.assemble("vertex", "mov vt0, vc" + digits);
  // Only the first 30 characters are compared, because the message repeats the whole number and
  // the whole line.
  EXPECT_EQ(assembler.error().substr(0, 30), "error: register operand 1 (777");
  // An unknown word in the sampler options reads as a bias that is not a number, which gives 0, so
  // this assembles.
  assembler.assemble("fragment", "tex ft0, v0, fs0 <" + std::string(300000, 'a') + ">");
  EXPECT_TRUE(assembler.succeeded());  // an unknown option word is a bias that is not a number
  // 300000 trailing spaces and line breaks add no instructions and no errors.
  assembler.assemble("fragment", "mov oc, v0" + std::string(300000, ' ') + std::string(300000, '\n'));
  EXPECT_TRUE(assembler.succeeded());
}

// 2048 instructions are accepted, giving 7 + 2048 * 24 = 49159 bytes.
TEST(ShaderAssembler, OpcodeLimitIs2048) {
  std::string source;
  for (int i = 0; i < 2048; ++i) source += "mov op, va0\n";
  QuietAssembler assembler;
  auto code = assembler.assemble("vertex", source);
  ASSERT_TRUE(assembler.succeeded()) << assembler.error();
  EXPECT_EQ(code->length(), 7u + 2048 * 24);
  assembler.assemble("vertex", source + "mov op, va1");
  EXPECT_EQ(assembler.error(), "error: too many opcodes. maximum is 2048.\n  at line 2048 mov op, va1");
  // After the failure, shadercode() holds an empty array, not the earlier 49159 bytes.
  EXPECT_EQ(assembler.shadercode()->length(), 0u);
}

// Before any assembly, shadercode() is nullptr; after a failure it is an empty array. Callers must
// check succeeded() or use assembleOrThrow.
TEST(ShaderAssembler, FailureIsUnmistakableToCallers) {
  QuietAssembler assembler;
  EXPECT_FALSE(assembler.succeeded());  // nothing assembled yet
  EXPECT_EQ(assembler.shadercode(), nullptr);
  // 31 = 7 header bytes + one 24-byte token.
  EXPECT_EQ(assembler.assembleOrThrow("vertex", "mov op, va0")->length(), 31u);
  EXPECT_TRUE(assembler.succeeded());
  try {
    // vc has range 127 in version 1, so index 200 fails and assembleOrThrow throws with the full
    // error text.
    assembler.assembleOrThrow("vertex", "mov op, vc200");
    FAIL() << "no throw";
  } catch (const engine::shaders::ShaderAssemblyError& e) {
    EXPECT_STREQ(e.what(), "error: register operand 1 (200) index exceeds limit of 128.\n  at line 0 mov op, vc200");
  }
  // Throwing leaves the same failed state as a plain failing assemble.
  EXPECT_FALSE(assembler.succeeded());
  EXPECT_EQ(assembler.shadercode()->length(), 0u);
}

// Debug mode and verbose output only add log lines; the bytes must equal those of a plain
// assembler.
TEST(ShaderAssembler, TracesDoNotChangeTheCode) {
  const char* source = "mov vt0, vc[va1.z+7].xy\nm44 op, vt0, vc4\n";
  ShaderAssembler plain;
  auto expected = plain.assemble("vertex", source)->bytes();
  QuietAssembler debugging(true);
  // verbose is a public field, set here after construction.
  debugging.verbose = true;
  EXPECT_EQ(debugging.assemble("vertex", source)->bytes(), expected);
  const auto& traces = debugging.traces;
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces[0], "[OpCode name=\"mov\", numRegister=2, emitCode=0, flags=0]");
  // The dump is lower-case hex in groups of four bytes, eight per line. The 55 bytes of this
  // program make 13 full groups and a last group of 3.
  EXPECT_NE(std::find(traces.begin(), traces.end(),
                      "generated bytecode:\n a0010000 00a10000 00000000 000f0201\n 00075401 00028000 00000000 00000018"
                      "\n 00000000 000f0300 0000e402 00000004\n 0000e401 000000"),
            traces.end());
}

// Register ranges are the highest valid index. Versions 0 and 3 get the version 2 values, and
// ignorelimits raises every file to 1024.
TEST(ShaderAssemblerTables, RegisterRangesFollowVersionAndSwitch) {
  struct Case {
    std::uint32_t version;
    bool ignorelimits;
    std::vector<std::pair<const char*, std::uint32_t>> ranges;
  };
  const Case cases[] = {
      {1, false, {{"va", 7}, {"vc", 127}, {"vt", 7}, {"vo", 0}, {"vi", 7}, {"fc", 27}, {"ft", 7}, {"fs", 7}, {"fo", 0}, {"fd", 0}}},
      {2, false, {{"va", 7}, {"vc", 249}, {"vt", 25}, {"vo", 0}, {"vi", 9}, {"fc", 63}, {"ft", 25}, {"fs", 7}, {"fo", 3}, {"fd", 0}}},
      {0, false, {{"vc", 249}, {"fc", 63}, {"fo", 3}}},
      {3, false, {{"vc", 249}, {"vt", 25}}},
      {1, true, {{"va", 1024}, {"vo", 1024}, {"fd", 1024}}},
      {2, true, {{"fc", 1024}, {"fs", 1024}}},
  };
  QuietAssembler assembler;
  for (const auto& c : cases) {
    // Assembling an empty source only serves to apply the version and switch to the shared
    // register table.
    assembler.assemble("vertex", "", c.version, c.ignorelimits);
    for (auto [name, range] : c.ranges) {
      // ASSERT first, so a missing name stops the test before it is dereferenced.
      ASSERT_NE(ShaderAssembler::registerFor(name), nullptr) << name;
      EXPECT_EQ(ShaderAssembler::registerFor(name)->range(), range) << name << " version " << c.version;
    }
  }
  // Aliases are the same records.
  EXPECT_EQ(ShaderAssembler::registerFor("oc"), ShaderAssembler::registerFor("fo"));
  // Alias lookups return the record of the file they stand for, so its name is the canonical one.
  EXPECT_EQ(ShaderAssembler::registerFor("oc")->name(), "fo");
  for (const char* alias : {"v", "i", "fi"}) EXPECT_EQ(ShaderAssembler::registerFor(alias), ShaderAssembler::registerFor("vi"));
  EXPECT_EQ(ShaderAssembler::registerFor("op"), ShaderAssembler::registerFor("vo"));
  EXPECT_EQ(ShaderAssembler::registerFor("od"), ShaderAssembler::registerFor("fd"));
  // range=1024 here because the loop's last assembly used ignorelimits.
  EXPECT_EQ(ShaderAssembler::registerFor("fd")->toString(),
            "[Register name=\"fd\", longName=\"fragment depth output\", emitCode=6, range=1024, flags=33]");
}

// The opcode and sampler tables are static: building the first assembler fills them, and later
// assemblers reuse the same records.
TEST(ShaderAssemblerTables, OpcodeAndSamplerTablesAreBuiltOnce) {
  ShaderAssembler first;
  EXPECT_TRUE(ShaderAssembler::tablesInitialized());
  auto mov = ShaderAssembler::opcode("mov");
  ShaderAssembler second;
  // A second assembler leaves the record pointers unchanged.
  EXPECT_EQ(ShaderAssembler::opcode("mov"), mov);
  EXPECT_EQ(ShaderAssembler::opcode("ted"), nullptr);
  // Lookups are case-sensitive; unknown or upper-case names give nullptr.
  EXPECT_EQ(ShaderAssembler::opcode("MOV"), nullptr);
  EXPECT_EQ(ShaderAssembler::opcode("tex")->toString(), "[OpCode name=\"tex\", numRegister=3, emitCode=40, flags=40]");
  EXPECT_EQ(ShaderAssembler::opcode("els")->flags(), 1921u);
  EXPECT_EQ(ShaderAssembler::opcode("eif")->flags(), 1409u);
  EXPECT_EQ(ShaderAssembler::opcode("ife")->flags(), 897u);
  EXPECT_EQ(ShaderAssembler::opcode("kil")->flags(), 160u);
  EXPECT_EQ(ShaderAssembler::opcode("ddy")->flags(), 288u);
  EXPECT_EQ(ShaderAssembler::opcode("sne")->emitCode(), 45u);
  auto wrap = ShaderAssembler::sampler("wrap");
  auto repeat = ShaderAssembler::sampler("repeat");
  // wrap and repeat have different flags but share a mask, so both set the same field.
  EXPECT_EQ(wrap->flag(), 20u);
  EXPECT_EQ(wrap->mask(), repeat->mask());
  EXPECT_EQ(ShaderAssembler::sampler("3d")->mask(), 2u);
  EXPECT_EQ(ShaderAssembler::sampler("cube")->mask(), 1u);
  // Sampler names are case-sensitive as well.
  EXPECT_EQ(ShaderAssembler::sampler("LINEAR"), nullptr);
  EXPECT_EQ(ShaderAssembler::sampler("dxt5")->toString(), "[Sampler name=\"dxt5\", flag=\"8\", mask=2]");
}
