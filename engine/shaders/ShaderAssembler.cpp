/*
 * Assembles shader source text, one line at a time, into a bytecode ByteArray for a vertex or
 * fragment program. It can also upload a vertex and fragment pair as a Program3D. Three lookup
 * tables (opcodes, registers and sampler options) live in one function-local static shared by
 * every instance. The first constructor fills the opcode and sampler tables, and each assemble
 * call rebuilds the register table for its version and limits before scanning. assemble writes a
 * header, then for each line an opcode word and operand records padded to a fixed size. On the
 * first error it stores a message in mError, empties the output and stops; assembleOrThrow and
 * assemble2 turn that message into a ShaderAssemblyError.
 */
#include "engine/shaders/ShaderAssembler.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/shaders/ShaderAssemblyError.h"
#include "platform/Log.h"
#include "platform/Number.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/Variant.h"

namespace engine::shaders {

// Set by the first init, so later constructors skip refilling the opcode and sampler tables.
bool ShaderAssembler::initialized = false;

// A function-local static is built on first use, so the tables exist before init fills them,
// whatever order static objects are initialised in.
ShaderAssembler::Tables& ShaderAssembler::tables() {
  static Tables t;
  return t;
}

namespace {

using platform::trace;
// The source is scanned by hand rather than with the standard library's regular expressions,
// whose matcher recurses once per character and would exhaust the stack on a long line.

char charAt(std::string_view s, std::size_t k) { return k < s.size() ? s[k] : '\0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// ASCII-only, so case folding does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// The '\0' that charAt returns past the end never counts as a member, so look-ahead at the end of
// a line fails cleanly.
bool oneOf(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }
bool oneOfAnyCase(char c, std::string_view set) { return oneOf(lower(c), set); }

// Returns k itself when no digit is at k.
std::size_t skipDigits(std::string_view s, std::size_t k) {
  while (isDigit(charAt(s, k))) ++k;
  return k;
}

// "." and one to four component letters, as many as there are.
std::size_t skipComponents(std::string_view s, std::size_t k, bool anyCase) {
  auto component = [&](char c) { return anyCase ? oneOfAnyCase(c, "xyzw") : oneOf(c, "xyzw"); };
  // A "." without a component letter after it is left unconsumed, and k comes back unchanged.
  if (charAt(s, k) != '.' || !component(charAt(s, k + 1))) return k;
  std::size_t end = k + 1;
  while (end < k + 5 && component(charAt(s, end))) ++end;
  return end;
}

// A register written directly: v, o or f, optionally one of a c o s t d i p, digits, components.
std::size_t matchDirectOperand(std::string_view s, std::size_t k) {
  // The type letter and digits are both optional. "vt0.xy" matches whole, and a bare "o" also
  // matches as a one-letter operand.
  if (!oneOfAnyCase(charAt(s, k), "vof")) return std::string_view::npos;
  ++k;
  if (oneOfAnyCase(charAt(s, k), "acostdip")) ++k;
  return skipComponents(s, skipDigits(s, k), true);
}

// A relative constant: "vc[" index register, digits, optionally "." one component and "+" one to
// three digits, "]", then components.
std::size_t matchRelativeOperand(std::string_view s, std::size_t k) {
  const auto none = std::string_view::npos;
  // Only "vc" can be addressed relatively. Any missing piece returns npos, and operandsOf then
  // tries the direct form at the same position.
  if (lower(charAt(s, k)) != 'v' || lower(charAt(s, k + 1)) != 'c' || charAt(s, k + 2) != '[') return none;
  k += 3;
  if (!oneOfAnyCase(charAt(s, k), "vof")) return none;
  ++k;
  if (oneOfAnyCase(charAt(s, k), "acostdip")) ++k;
  k = skipDigits(s, k);
  if (charAt(s, k) == '.' && oneOfAnyCase(charAt(s, k + 1), "xyzw")) {
    k += 2;
    // At most three offset digits are taken. In "+1000]" the fourth digit is then found where "]"
    // is needed, so the whole relative form is rejected.
    if (charAt(s, k) == '+' && isDigit(charAt(s, k + 1))) {
      std::size_t digitsEnd = k + 1;
      while (digitsEnd < k + 4 && isDigit(charAt(s, digitsEnd))) ++digitsEnd;
      k = digitsEnd;
    }
  }
  if (charAt(s, k) != ']') return none;
  return skipComponents(s, k + 1, true);
}

// Every operand of the rest of a line, left to right.
std::vector<std::string> operandsOf(std::string_view line) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < line.size();) {
    // The relative form is tried first because the direct form alone would stop after "vc" in
    // "vc[...]".
    std::size_t end = matchRelativeOperand(line, k);
    if (end == std::string_view::npos) end = matchDirectOperand(line, k);
    if (end == std::string_view::npos) {
      // Characters that start no operand, such as commas and spaces, are skipped one at a time, so
      // any separator works.
      ++k;
    } else {
      out.emplace_back(line.substr(k, end - k));
      k = end;
    }
  }
  return out;
}

// From the first "[" to the last "]" after it.
std::optional<std::string> bracketOf(const std::string& s) {
  std::size_t open = s.find('[');
  std::size_t close = s.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  // The result keeps both brackets: "vc[va0.x+3].xy" gives "[va0.x+3]".
  return s.substr(open, close - open + 1);
}

// One or two letters at the very start.
std::optional<std::string> registerNameOf(const std::string& s) {
  if (!isLetter(charAt(s, 0))) return std::nullopt;
  // "vt0" gives "vt", while "v0" gives the one-letter alias "v".
  return s.substr(0, isLetter(charAt(s, 1)) ? 2 : 1);
}

// The first one or two letters anywhere.
std::optional<std::string> firstLetters(const std::string& s) {
  for (std::size_t k = 0; k < s.size(); ++k) {
    // Applied to bracket text, "[va0.x+3]" gives the index register name "va".
    if (isLetter(s[k])) return s.substr(k, isLetter(charAt(s, k + 1)) ? 2 : 1);
  }
  return std::nullopt;
}

std::optional<std::string> firstDigits(const std::string& s) {
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (isDigit(s[k])) return s.substr(k, skipDigits(s, k) - k);
  }
  return std::nullopt;
}

// The first "." followed by lower-case components, with at most `maxCount` of them.
std::optional<std::string> firstComponents(const std::string& s, std::size_t maxCount) {
  for (std::size_t k = 0; k + 1 < s.size(); ++k) {
    if (s[k] == '.' && oneOf(s[k + 1], "xyzw")) {
      std::size_t end = k + 1;
      while (end < k + 1 + maxCount && oneOf(charAt(s, end), "xyzw")) ++end;
      // With maxCount 1, "[va0.x+3]" gives ".x", the selected component of the index register.
      return s.substr(k, end - k);
    }
  }
  return std::nullopt;
}

// The first "+" with one to three digits, as a number.
std::optional<int> firstOffset(const std::string& s) {
  for (std::size_t k = 0; k + 1 < s.size(); ++k) {
    if (s[k] == '+' && isDigit(s[k + 1])) {
      std::size_t end = k + 1;
      while (end < k + 4 && isDigit(charAt(s, end))) ++end;
      // At most three digits are read, so stoi cannot overflow and the value is at most 999; the
      // caller enforces 0..255.
      return std::stoi(s.substr(k + 1, end - k - 1));
    }
  }
  return std::nullopt;
}

bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// Runs of form feed, line feed, carriage return and vertical tab become one line feed each, and
// the text is split there, so empty lines do not count.
std::vector<std::string> splitLines(std::string_view source) {
  std::vector<std::string> lines(1);
  for (std::size_t k = 0; k < source.size(); ++k) {
    char c = source[k];
    if (c == '\f' || c == '\n' || c == '\r' || c == '\v') {
      while (k + 1 < source.size() && (source[k + 1] == '\f' || source[k + 1] == '\n' || source[k + 1] == '\r' ||
                                       source[k + 1] == '\v')) {
        ++k;
      }
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::string trimmed(const std::string& s) {
  // The cast to unsigned char keeps std::isspace defined for bytes above 127.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && space(s[begin])) ++begin;
  while (end > begin && space(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// Where an option group "<...>" starts: the first "<" that has a ">" somewhere after it.
std::size_t optionGroupStart(const std::string& line) {
  std::size_t open = line.find('<');
  std::size_t close = line.rfind('>');
  // For "tex ft0, v0, fs0 <2d,linear>" this is the position of "<". A line whose ">" comes before
  // its "<" has no group.
  return open != std::string::npos && close != std::string::npos && close > open ? open : std::string::npos;
}

// The option words: runs of word characters, dots, minus and plus signs.
std::vector<std::string> optionWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // Dots and signs are kept in words so that a bias such as "-0.5" stays one word next to "2d"
    // and "linear".
    if (isWordChar(c) || c == '.' || c == '-' || c == '+') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Component letter to its number: x 0, y 1, z 2, w (and anything past z) 3.
std::uint32_t componentNumber(char c) {
  auto n = static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - static_cast<std::uint32_t>('x');
  return n > 2 ? 3 : n;
}

// A run of decimal digits as a number that saturates instead of wrapping, so that a huge index
// can never pass a range check by wrapping to a small one.
std::uint64_t parseIndex(const std::string& digits) {
  std::uint64_t v = 0;
  for (char c : digits) {
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Stops at the first value above 32 bits. "4294967296" returns 2^32, which exceeds every
    // register range, including 1024.
    if (v > 0xFFFFFFFFull) return 0x100000000ull;
  }
  return v;
}

std::string hexDump(const platform::ByteArray& bytes) {
  std::string out;
  char buf[4];
  for (std::uint32_t i = 0; i < bytes.length(); ++i) {
    // Starts a new line every 16 bytes and adds a space every 4. buf holds two hex digits and the
    // terminator.
    if (i % 16 == 0) out += '\n';
    if (i % 4 == 0) out += ' ';
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    out += buf;
  }
  return out;
}

}  // namespace

ShaderAssembler::ShaderAssembler(bool debugging) : mDebugEnabled(debugging) {
  // The tables are shared, so only the first instance fills them.
  if (!initialized) init();
}

void ShaderAssembler::init() {
  initialized = true;
  struct Op { const char* name; std::uint32_t operands, code, flags; };
  // Conditionals take a scalar, write no destination, need version 2 and open a nesting level.
  // "els" both closes and opens one. Among the flags, assemble reads only the version,
  // vertex-only, fragment-only, no-destination and texture bits.
  const std::uint32_t ifFlags = OP_SCALAR | OP_NO_DEST | OP_VERSION2 | OP_INCNEST;
  static const Op ops[] = {
      {"mov", 2, 0x00, 0}, {"add", 3, 0x01, 0}, {"sub", 3, 0x02, 0}, {"mul", 3, 0x03, 0},
      {"div", 3, 0x04, 0}, {"rcp", 2, 0x05, 0}, {"min", 3, 0x06, 0}, {"max", 3, 0x07, 0},
      {"frc", 2, 0x08, 0}, {"sqt", 2, 0x09, 0}, {"rsq", 2, 0x0a, 0}, {"pow", 3, 0x0b, 0},
      {"log", 2, 0x0c, 0}, {"exp", 2, 0x0d, 0}, {"nrm", 2, 0x0e, 0}, {"sin", 2, 0x0f, 0},
      {"cos", 2, 0x10, 0}, {"crs", 3, 0x11, 0}, {"dp3", 3, 0x12, 0}, {"dp4", 3, 0x13, 0},
      {"abs", 2, 0x14, 0}, {"neg", 2, 0x15, 0}, {"sat", 2, 0x16, 0},
      {"m33", 3, 0x17, OP_SPECIAL_MATRIX}, {"m44", 3, 0x18, OP_SPECIAL_MATRIX}, {"m34", 3, 0x19, OP_SPECIAL_MATRIX},
      {"ddx", 2, 0x1a, OP_VERSION2 | OP_FRAG_ONLY}, {"ddy", 2, 0x1b, OP_VERSION2 | OP_FRAG_ONLY},
      {"ife", 2, 0x1c, ifFlags}, {"ine", 2, 0x1d, ifFlags}, {"ifg", 2, 0x1e, ifFlags}, {"ifl", 2, 0x1f, ifFlags},
      {"els", 0, 0x20, ifFlags | OP_DECNEST}, {"eif", 0, 0x21, OP_SCALAR | OP_NO_DEST | OP_VERSION2 | OP_DECNEST},
      {"kil", 1, 0x27, OP_NO_DEST | OP_FRAG_ONLY}, {"tex", 3, 0x28, OP_FRAG_ONLY | OP_SPECIAL_TEX},
      {"sge", 3, 0x29, 0}, {"slt", 3, 0x2a, 0}, {"sgn", 2, 0x2b, 0}, {"seq", 3, 0x2c, 0}, {"sne", 3, 0x2d, 0},
  };
  // Each entry stores its operand count, emitted code and flags under its mnemonic, which assemble
  // looks up from the first three characters of a line.
  for (const auto& o : ops) tables().OPMAP[o.name] = std::make_shared<OpCode>(o.name, o.operands, o.code, o.flags);

  struct Opt { const char* name; std::uint32_t flag, mask; };
  static const Opt opts[] = {
      {"rgba", SAMPLER_TYPE_SHIFT, 0}, {"dxt1", SAMPLER_TYPE_SHIFT, 1}, {"dxt5", SAMPLER_TYPE_SHIFT, 2},
      {"video", SAMPLER_TYPE_SHIFT, 3}, {"2d", SAMPLER_DIM_SHIFT, 0}, {"3d", SAMPLER_DIM_SHIFT, 2},
      {"cube", SAMPLER_DIM_SHIFT, 1}, {"mipnearest", SAMPLER_MIPMAP_SHIFT, 1}, {"miplinear", SAMPLER_MIPMAP_SHIFT, 2},
      {"mipnone", SAMPLER_MIPMAP_SHIFT, 0}, {"nomip", SAMPLER_MIPMAP_SHIFT, 0}, {"nearest", SAMPLER_FILTER_SHIFT, 0},
      {"linear", SAMPLER_FILTER_SHIFT, 1}, {"anisotropic2x", SAMPLER_FILTER_SHIFT, 2},
      {"anisotropic4x", SAMPLER_FILTER_SHIFT, 3}, {"anisotropic8x", SAMPLER_FILTER_SHIFT, 4},
      {"anisotropic16x", SAMPLER_FILTER_SHIFT, 5}, {"centroid", SAMPLER_SPECIAL_SHIFT, 1},
      {"single", SAMPLER_SPECIAL_SHIFT, 2}, {"ignoresampler", SAMPLER_SPECIAL_SHIFT, 4},
      {"repeat", SAMPLER_REPEAT_SHIFT, 1}, {"wrap", SAMPLER_REPEAT_SHIFT, 1}, {"clamp", SAMPLER_REPEAT_SHIFT, 0},
      {"clamp_u_repeat_v", SAMPLER_REPEAT_SHIFT, 2}, {"repeat_u_clamp_v", SAMPLER_REPEAT_SHIFT, 3},
  };
  // "repeat" and "wrap" are the same entry, as are "mipnone" and "nomip". Each option names the
  // field it sets and the value placed there.
  for (const auto& s : opts) tables().SAMPLEMAP[s.name] = std::make_shared<Sampler>(s.name, s.flag, s.mask);
}

void ShaderAssembler::initregmap(std::uint32_t version, bool ignorelimits) {
  struct Reg { const char* name; const char* longName; std::uint32_t code, range1, range2, flags; };
  // Only one depth output exists in any version, so "fd" accepts index 0 only.
  static const Reg regs[] = {
      {"va", "vertex attribute", 0, 7, 7, REG_VERT | REG_READ},
      {"vc", "vertex constant", 1, 127, 249, REG_VERT | REG_READ},
      {"vt", "vertex temporary", 2, 7, 25, REG_VERT | REG_WRITE | REG_READ},
      {"vo", "vertex output", 3, 0, 0, REG_VERT | REG_WRITE},
      {"vi", "varying", 4, 7, 9, REG_VERT | REG_FRAG | REG_READ | REG_WRITE},
      {"fc", "fragment constant", 1, 27, 63, REG_FRAG | REG_READ},
      {"ft", "fragment temporary", 2, 7, 25, REG_FRAG | REG_WRITE | REG_READ},
      {"fs", "texture sampler", 5, 7, 7, REG_FRAG | REG_READ},
      {"fo", "fragment output", 3, 0, 3, REG_FRAG | REG_WRITE},
      {"fd", "fragment depth output", 6, 0, 0, REG_FRAG | REG_WRITE},
  };
  auto& REGMAP = tables().REGMAP;
  // Cleared and refilled on every call, so the limits follow the latest version and ignorelimits.
  // Records already handed out keep their old range.
  REGMAP.clear();
  for (const auto& r : regs) {
    // Version 1 uses the first range and any other version the second: "vc" accepts up to 127 in
    // version 1 and 249 otherwise. ignorelimits raises every register to 1024.
    std::uint32_t range = ignorelimits ? 1024 : (version == 1 ? r.range1 : r.range2);
    REGMAP[r.name] = std::make_shared<Register>(r.name, r.longName, r.code, range, r.flags);
  }
  // Aliases share the record of the register they name, so name() on "oc" gives "fo". assemble
  // relies on this when it strips the register name from an operand.
  REGMAP["op"] = REGMAP["vo"];
  REGMAP["i"] = REGMAP["vi"];
  REGMAP["v"] = REGMAP["vi"];
  REGMAP["oc"] = REGMAP["fo"];
  REGMAP["od"] = REGMAP["fd"];
  REGMAP["fi"] = REGMAP["vi"];
}

std::shared_ptr<const OpCode> ShaderAssembler::opcode(const std::string& name) {
  const auto& OPMAP = tables().OPMAP;
  auto it = OPMAP.find(name);
  // Lookups match the exact, case-sensitive key and return null when it is absent; registerFor and
  // sampler work the same way.
  return it == OPMAP.end() ? nullptr : it->second;
}

std::shared_ptr<const Register> ShaderAssembler::registerFor(const std::string& name) {
  const auto& REGMAP = tables().REGMAP;
  auto it = REGMAP.find(name);
  return it == REGMAP.end() ? nullptr : it->second;
}

std::shared_ptr<const Sampler> ShaderAssembler::sampler(const std::string& name) {
  const auto& SAMPLEMAP = tables().SAMPLEMAP;
  auto it = SAMPLEMAP.find(name);
  return it == SAMPLEMAP.end() ? nullptr : it->second;
}

ShaderAssembler::ByteArrayPtr ShaderAssembler::assembleOrThrow(std::string_view mode, std::string_view source,
                                                               std::uint32_t version, bool ignorelimits) {
  auto code = assemble(mode, source, version, ignorelimits);
  // assemble reports failure only through mError, so an empty message means success, including for
  // an invalid mode.
  if (!mError.empty()) throw ShaderAssemblyError(mError);
  return code;
}

std::shared_ptr<platform::display3D::Program3D> ShaderAssembler::assemble2(platform::display3D::Context3D& ctx3d,
                                                                          std::uint32_t version,
                                                                          std::string_view vertexsrc,
                                                                          std::string_view fragmentsrc) {
  // The vertex source is assembled first, so its error is thrown before the fragment source is
  // read. The program is created only after both succeed.
  auto vertex = assembleOrThrow(VERTEX, vertexsrc, version);
  auto fragment = assembleOrThrow(FRAGMENT, fragmentsrc, version);
  auto program = ctx3d.createProgram();
  program->upload(*vertex, *fragment);
  return program;
}

ShaderAssembler::ByteArrayPtr ShaderAssembler::assemble(std::string_view mode, std::string_view source,
                                                        std::uint32_t version, bool ignorelimits) {
  auto started = std::chrono::steady_clock::now();
  // Each call makes a new array, so code returned by an earlier call is not overwritten.
  mShadercode = std::make_shared<platform::ByteArray>();
  mError.clear();
  platform::ByteArray& out = *mShadercode;

  bool isFrag = mode == FRAGMENT;
  // An invalid mode still writes the header, but the loop below never runs, and the error path
  // then empties the output.
  if (!isFrag && mode != VERTEX) {
    mError = "ERROR: mode needs to be \"fragment\" or \"vertex\" but is \"" + std::string(mode) + "\".";
  }

  // The 7-byte header is 0xa0, the version as a little-endian 32-bit value, 0xa1, then 1 for
  // fragment or 0 for vertex.
  out.setEndian(platform::Endian::LittleEndian);
  out.writeByte(0xa0);
  out.writeUnsignedInt(version);
  out.writeByte(0xa1);
  out.writeByte(isFrag ? 1 : 0);

  // Must come before any line is parsed, because operand lookups read the register table.
  initregmap(version, ignorelimits);

  std::vector<std::string> lines = splitLines(source);

  std::uint32_t nops = 0;
  std::size_t i = 0;
  for (; i < lines.size() && mError.empty(); ++i) {
    std::string line = trimmed(lines[i]);
    // "mov ft0, v0 // copy" keeps "mov ft0, v0 ". The trailing space is harmless because operand
    // scanning skips it.
    if (auto comment = line.find("//"); comment != std::string::npos) line = line.substr(0, comment);

    std::vector<std::string> opts;
    if (auto group = optionGroupStart(line); group != std::string::npos) {
      opts = optionWords(std::string_view(line).substr(group));
      // The option group is cut off so its words cannot be taken as operands. Options are read on
      // every line but used only by a sampler operand.
      line = line.substr(0, group);
    }

    bool hasMnemonic = line.size() >= 3 && isWordChar(line[0]) && isWordChar(line[1]) && isWordChar(line[2]);
    std::string mnemonic = hasMnemonic ? line.substr(0, 3) : std::string();
    std::shared_ptr<const OpCode> opFound = hasMnemonic ? opcode(mnemonic) : nullptr;
    if (hasMnemonic && mDebugEnabled) trace(opFound ? opFound->toString() : "null");
    if (!opFound) {
      // Blank and very short lines are skipped silently. Unknown mnemonics only log a warning and
      // do not stop assembly.
      if (line.size() >= 3) trace("warning: bad line " + std::to_string(i) + ": " + lines[i]);
      continue;
    }
    // The mnemonic is removed because its letters would otherwise match as operands: the "ov" in
    // "mov" would give the operands "o" and "v".
    line = line.substr(mnemonic.size());

    if ((opFound->flags() & OP_VERSION2) && version < 2) {
      mError = "error: opcode requires version 2.";
      break;
    }
    if ((opFound->flags() & OP_VERT_ONLY) && isFrag) {
      mError = "error: opcode is only allowed in vertex programs.";
      break;
    }
    if ((opFound->flags() & OP_FRAG_ONLY) && !isFrag) {
      mError = "error: opcode is only allowed in fragment programs.";
      break;
    }

    if (verbose) trace("emit opcode=" + opFound->toString());
    out.writeUnsignedInt(opFound->emitCode());
    // The opcode word is written before the count check; the error path empties the output anyway.
    if (++nops > MAX_OPCODES) {
      mError = "error: too many opcodes. maximum is " + std::to_string(MAX_OPCODES) + ".";
      break;
    }

    std::vector<std::string> regs = operandsOf(line);
    // "mov ft0, v0" finds 2 operands, matching mov. "tex ft0, v0, fs0 <2d>" finds the 3 that tex
    // needs.
    if (regs.size() != opFound->numRegister()) {
      mError = "error: wrong number of operands. found " + std::to_string(regs.size()) + " but expected " +
               std::to_string(opFound->numRegister()) + ".";
      break;
    }

    bool badreg = false;
    // Every instruction takes 4 opcode bytes plus 160 bits of operand area. A destination record
    // uses 32 bits and each source or sampler record 64. Whatever is left is zero-filled after the
    // operands: mov leaves 64 bits, so 8 zero bytes, and "eif" with no operands leaves all 20
    // bytes.
    std::uint32_t pad = 64 + 64 + 32;
    for (std::size_t j = 0; j < regs.size(); ++j) {
      std::string t = regs[j];
      const std::string jText = std::to_string(j);

      bool isRelative = false;
      std::string relText;
      if (auto rel = bracketOf(t)) {
        isRelative = true;
        relText = *rel;
        // "vc[va0.x+3].xy" becomes "vc0.xy", so name and component parsing proceed as for a direct
        // operand, while relText keeps the bracket.
        t.replace(t.find(relText), relText.size(), "0");
        if (verbose) trace("IS REL");
      }

      auto regName = registerNameOf(t);
      if (!regName) {
        mError = "error: could not parse operand " + jText + " (" + t + ").";
        badreg = true;
        break;
      }
      auto regFound = registerFor(*regName);
      if (mDebugEnabled) trace(regFound ? regFound->toString() : "null");
      if (!regFound) {
        mError = "error: could not find register name for operand " + jText + " (" + t + ").";
        badreg = true;
        break;
      }

      // Relative addressing is rejected in fragment programs, so it can only reach the encoding in
      // vertex programs.
      if (isFrag) {
        if (!(regFound->flags() & REG_FRAG)) {
          mError = "error: register operand " + jText + " (" + t + ") only allowed in vertex programs.";
          badreg = true;
          break;
        }
        if (isRelative) {
          mError = "error: register operand " + jText + " (" + t +
                   ") relative adressing not allowed in fragment programs.";
          badreg = true;
          break;
        }
      } else if (!(regFound->flags() & REG_VERT)) {
        mError = "error: register operand " + jText + " (" + t + ") only allowed in fragment programs.";
        badreg = true;
        break;
      }

      // An alias does not contain the record's name; it then loses only its first character.
      std::size_t namePos = t.find(regFound->name());
      // "vt2.xy" becomes "2.xy". The alias "v1" does not contain "vi", so it becomes "1".
      t = t.substr(namePos == std::string::npos ? 1 : namePos + regFound->name().size());

      // For a relative operand the index is the first number in the bracket, for example 0 from
      // "[va0.x+3]".
      auto idxDigits = firstDigits(isRelative ? relText : t);
      std::uint64_t regidx = idxDigits ? parseIndex(*idxDigits) : 0;
      // range is the largest allowed index, so a range of 7 accepts 0 to 7, and the message
      // reports 8 as the limit.
      if (regFound->range() < regidx) {
        mError = "error: register operand " + jText + " (" + t + ") index exceeds limit of " +
                 std::to_string(static_cast<std::uint64_t>(regFound->range()) + 1) + ".";
        badreg = true;
        break;
      }

      std::uint32_t regmask = 0;
      auto maskMatch = firstComponents(t, 4);
      // Only the first operand is a destination, and only when the opcode writes one. For tex the
      // third operand is the sampler.
      bool isDest = j == 0 && !(opFound->flags() & OP_NO_DEST);
      bool isSampler = j == 2 && (opFound->flags() & OP_SPECIAL_TEX);
      std::uint32_t reloffset = 0;

      if (isDest && isRelative) {
        mError = "error: relative can not be destination";
        badreg = true;
        break;
      }

      if (maskMatch) {
        std::uint32_t cv = 0;
        const std::string& m = *maskMatch;
        // A destination sets one bit per component: ".xz" gives 0x05. A source packs 2 bits per
        // slot.
        for (std::size_t k = 1; k < m.size(); ++k) {
          cv = componentNumber(m[k]);
          if (isDest) {
            regmask |= 1u << cv;
          } else {
            regmask |= cv << ((k - 1) << 1);
          }
        }
        if (!isDest) {
          // Unfilled source slots repeat the last component. ".xy" gives 0 | 1<<2 | 1<<4 | 1<<6 =
          // 0x54, and the default 0xe4 is x, y, z, w in order.
          for (std::size_t k = m.size(); k <= 4; ++k) regmask |= cv << ((k - 1) << 1);
        }
      } else {
        regmask = isDest ? 0x0f : 0xe4;
      }

      std::uint32_t reltype = 0;
      std::uint32_t relsel = 0;
      // "vc[va0.x+3]" yields the emit code of "va" as the type, select 0 for x, and offset 3.
      if (isRelative) {
        auto relName = firstLetters(relText);
        auto relReg = relName ? registerFor(*relName) : nullptr;
        if (!relReg) {
          mError = "error: bad index register";
          badreg = true;
          break;
        }
        reltype = relReg->emitCode();
        auto selMatch = firstComponents(relText, 1);
        if (!selMatch) {
          mError = "error: bad index register select";
          badreg = true;
          break;
        }
        relsel = componentNumber((*selMatch)[1]);
        int offset = firstOffset(relText).value_or(0);
        // firstOffset reads digits only and cannot be negative here, but it can return up to 999.
        if (offset < 0 || offset > 255) {
          mError = "error: index offset " + std::to_string(offset) + " out of bounds. [0..255]";
          badreg = true;
          break;
        }
        reloffset = static_cast<std::uint32_t>(offset);
        if (verbose) {
          trace("RELATIVE: type=" + std::to_string(reltype) + "==" + *relName + " sel=" + std::to_string(relsel) +
                "==" + *selMatch + " idx=" + std::to_string(regidx) + " offset=" + std::to_string(reloffset));
        }
      }

      if (verbose) {
        trace("  emit argcode=" + regFound->toString() + "[" + std::to_string(regidx) + "][" + std::to_string(regmask) +
              "]");
      }
      // Every index that passed the range check fits the 16-bit field.
      auto index16 = static_cast<std::int32_t>(regidx);
      // The destination record is a 16-bit index, an 8-bit write mask and an 8-bit register code.
      if (isDest) {
        out.writeShort(index16);
        out.writeByte(static_cast<std::int32_t>(regmask));
        out.writeByte(static_cast<std::int32_t>(regFound->emitCode()));
        pad -= 32;
      } else if (isSampler) {
        if (verbose) trace("  emit sampler");
        std::uint32_t samplerbits = 5;
        double bias = 0;
        for (const auto& opt : opts) {
          if (verbose) trace("    opt: " + opt);
          if (auto optFound = sampler(opt)) {
            // Each option clears its 4-bit field before setting its value, so "<linear,nearest>"
            // ends as nearest. Options in the special field are only ORed in, so several
            // accumulate.
            if (optFound->flag() != SAMPLER_SPECIAL_SHIFT) samplerbits &= ~(0xfu << optFound->flag());
            samplerbits |= optFound->mask() << optFound->flag();
          } else {
            // Any word that is not a sampler option is read as the bias, and the last such word
            // wins.
            bias = platform::Variant(opt).toNumber();
            if (verbose) trace("    bias: " + platform::numberToString(bias));
          }
        }
        // The bias is stored in eighths in a signed byte; anything outside would wrap.
        double eighths = std::isnan(bias) ? 0 : std::trunc(bias * 8);
        if (!(eighths >= -128 && eighths <= 127)) {
          mError = "error: texture bias " + platform::numberToString(bias) + " out of bounds. [-16..15.875]";
          badreg = true;
          break;
        }
        // The sampler record is a 16-bit index, the bias byte, a zero byte and the 32-bit sampler
        // word.
        out.writeShort(index16);
        out.writeByte(static_cast<std::int32_t>(eighths));
        out.writeByte(0);
        out.writeUnsignedInt(samplerbits);
        if (verbose) trace("    bits: " + std::to_string(samplerbits - 5));
        pad -= 64;
      } else {
        // A source in first position, as for kil or a conditional, gets a zeroed destination slot
        // first, so sources start at the same offset in every instruction.
        if (j == 0) {
          out.writeUnsignedInt(0);
          pad -= 32;
        }
        // The source record is a 16-bit index, offset, swizzle, register code and index-register
        // type bytes, then a 16-bit select whose top bit marks relative addressing.
        out.writeShort(index16);
        out.writeByte(static_cast<std::int32_t>(reloffset));
        out.writeByte(static_cast<std::int32_t>(regmask));
        out.writeByte(static_cast<std::int32_t>(regFound->emitCode()));
        out.writeByte(static_cast<std::int32_t>(reltype));
        out.writeShort(isRelative ? static_cast<std::int32_t>(relsel | 0x8000) : 0);
        pad -= 64;
      }
    }

    // Leaves the line loop without incrementing i and without padding the failing instruction.
    if (badreg) break;
    for (std::uint32_t k = 0; k < pad; k += 8) out.writeByte(0);
  }

  if (!mError.empty()) {
    // The failing line keeps its index: the loop stopped before moving on.
    std::size_t at = i < lines.size() ? i : 0;
    // The message gains the line index and its untrimmed text.
    mError += "\n  at line " + std::to_string(at) + " " + lines[at];
    // The output is emptied but still returned, so a caller of assemble must check mError, as
    // assembleOrThrow does.
    out.setLength(0);
    trace(mError);
  }

  // Runs on failure too, when it dumps an empty array.
  if (mDebugEnabled) trace("generated bytecode:" + hexDump(out));
  if (verbose) {
    // Elapsed wall time of this call, measured from the start of assemble.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    trace("ShaderAssembler.assemble time: " + platform::numberToString(seconds) + "s");
  }
  return mShadercode;
}

}  // namespace engine::shaders
