/*
 * Turns one shader program's byte code into GLSL text. translate builds a fresh Translator. run
 * checks the 7-byte header, then walks the 24-byte instructions in order, and each one appends one
 * GLSL statement to mBody. Along the way, source, destination and sampler validate the operands
 * and record which registers, constants and sampler combinations were touched. finish then
 * declares exactly what was recorded, zeroes temporaries and outputs, appends the body and maps
 * the output registers onto GL's outputs. Any malformed field throws ArgumentError through fail,
 * so no partial shader is returned.
 */
#include "platform/display3D/ShaderTranslator.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/Errors.h"

namespace platform::display3D {
namespace {

// Register types as the byte code numbers them.
enum RegType : int { ATTRIBUTE = 0, CONSTANT = 1, TEMPORARY = 2, OUTPUT = 3, VARYING = 4, SAMPLER = 5, DEPTH = 6 };

// Registers of each type that version 1 offers.
constexpr std::array<int, 7> kRegisterCount = {8, 128, 8, 1, 8, 8, 1};
// Fragment programs get fewer constant registers than the 128 of vertex programs; registerLimit
// applies this.
constexpr int kFragmentConstants = 28;

// Opcodes from MOV to M34 are numbered consecutively from 0, and the rest carry explicit values;
// instruction rejects any other value as an unknown opcode.
enum Op : std::uint32_t {
  MOV = 0x00, ADD, SUB, MUL, DIV, RCP, MIN, MAX, FRC, SQT, RSQ, POW, LOG, EXP, NRM, SIN, COS, CRS, DP3, DP4,
  ABS, NEG, SAT, M33, M44, M34,
  KIL = 0x27, TEX = 0x28, SGE = 0x29, SLT = 0x2a, SGN = 0x2b, SEQ = 0x2c, SNE = 0x2d
};

[[noreturn]] void fail(const std::string& message) { throw ArgumentError("Shader byte code: " + message, 3603); }

// Little-endian reads: bytes 01 02 03 04 give 0x04030201 from u32, and u16 uses only the first two
// bytes.
std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint32_t u16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }

// Indexed by a 2-bit field, so 0..3 selects x, y, z or w in swizzles, relative-address components
// and write masks.
const char kComponent[] = "xyzw";

// Pieces appended into one string. A chain of `+` starting from a temporary string makes GCC 12 at -O3
// warn of an overlapping copy that cannot happen (-Wrestrict); this form gives it nothing to misread.
std::string join(std::initializer_list<std::string_view> pieces) {
  // Sizes all pieces first so the result is allocated once.
  std::size_t size = 0;
  for (auto piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (auto piece : pieces) out.append(piece);
  return out;
}

class Translator {
 public:
  Translator(bool fragment, ShaderLanguage language) : mFragment(fragment), mLanguage(language) {}

  TranslatedShader run(std::span<const std::uint8_t> code) {
    checkHeader(code);
    // checkHeader has already proven the length after the header is a whole multiple of 24, so 79
    // bytes give 3 instructions at offsets 7, 31 and 55.
    std::size_t tokens = (code.size() - 7) / 24;
    for (std::size_t t = 0; t < tokens; ++t) {
      // Kept so bad can name the failing instruction.
      mToken = static_cast<int>(t);
      instruction(code.data() + 7 + t * 24);
    }
    // Checked after the loop because any instruction may write the output; a program that never
    // writes it is rejected.
    if (!mWritesOutput) fail(mFragment ? "the fragment output is never written" : "the vertex output is never written");
    return finish();
  }

 private:
  void checkHeader(std::span<const std::uint8_t> code) {
    // Tested before the length check only to give a clearer message.
    if (code.empty()) fail("empty program");
    // Layout: a magic byte, a four-byte little-endian version, a second magic byte, and a kind
    // byte (0 vertex, 1 fragment).
    if (code.size() < 7 || code[0] != 0xA0 || code[5] != 0xA1) fail("bad header");
    std::uint32_t version = u32(code.data() + 1);
    if (version != 1) fail("unknown version " + std::to_string(version));
    if (code[6] > 1) fail("bad program kind");
    // The kind byte must match the role the caller asked for, so passing the two programs in
    // swapped order fails here.
    if ((code[6] == 1) != mFragment) fail(mFragment ? "a vertex program was given as fragment program"
                                                    : "a fragment program was given as vertex program");
    if ((code.size() - 7) % 24 != 0) fail("truncated instruction");
    // The instruction count is limited to ShaderTranslator::MAX_TOKENS.
    if ((code.size() - 7) / 24 > static_cast<std::size_t>(ShaderTranslator::MAX_TOKENS)) fail("too many instructions");
  }

  [[noreturn]] void bad(const std::string& message) { fail(message + " (instruction " + std::to_string(mToken) + ")"); }

  int registerLimit(int type) const {
    // Only constants differ by program type; every other limit comes from kRegisterCount.
    if (type == CONSTANT && mFragment) return kFragmentConstants;
    return kRegisterCount[type];
  }

  const char* prefix(int type) const {
    // fs only ever appears in error messages, since source and destination both reject sampler
    // registers before any text is built.
    switch (type) {
      case ATTRIBUTE: return "va";
      case CONSTANT: return mFragment ? "fc" : "vc";
      case TEMPORARY: return mFragment ? "ft" : "vt";
      case OUTPUT: return mFragment ? "fo" : "vo";
      case VARYING: return "vi";
      case DEPTH: return "fd";
      default: return "fs";
    }
  }

  // Records use as bitmasks. Every index passed here has already been checked against its limit of
  // 8 for these types, so the shift stays in range. For constants only the highest index plus one
  // is kept: reading vc3 and then vc10 gives 11.
  void markUse(int type, int index) {
    if (type == ATTRIBUTE) mAttributes |= 1u << index;
    if (type == VARYING) mVaryings |= 1u << index;
    if (type == TEMPORARY) mTemporaries |= 1u << index;
    if (type == CONSTANT && index + 1 > mConstants) mConstants = index + 1;
  }

  // A source operand as GLSL of type vec4 (swizzle applied); row is added to the register number
  // for the rows of a matrix operand.
  std::string source(const std::uint8_t* p, int row = 0) {
    // Operand layout (8 bytes): register number, relative offset, swizzle, register type, index
    // register type, and a 16-bit field whose top bit turns on relative addressing and whose low
    // two bits choose the index component.
    int index = static_cast<int>(u16(p));
    int offset = p[2];
    int swizzle = p[3];
    int type = p[4];
    int indexType = p[5];
    std::uint32_t relative = u16(p + 6);
    if (type > DEPTH) bad("unknown register type");
    // Fragment programs read varyings and vertex programs read attributes; both read constants and
    // temporaries.
    bool readable = mFragment ? (type == VARYING || type == CONSTANT || type == TEMPORARY)
                              : (type == ATTRIBUTE || type == CONSTANT || type == TEMPORARY);
    if (!readable) bad(std::string("register ") + prefix(type) + " cannot be read here");
    std::string reg;
    // Relative addressing reads vc[floor(index component) + offset]. For example, index register
    // vt2 with .y = 5.7 and offset 3 gives vc[clamp(5 + 3, 0, 127)] = vc[8]. A matrix row is added
    // to the offset.
    if (relative & 0x8000) {
      if (mFragment || type != CONSTANT) bad("relative addressing is only for vertex constants");
      if (indexType != ATTRIBUTE && indexType != CONSTANT && indexType != TEMPORARY) bad("bad index register");
      if (index >= registerLimit(indexType)) bad("index register out of range");
      markUse(indexType, index);
      // Any constant may now be read, so finish declares the whole vc array.
      mRelative = true;
      // A constant used as index register needs brackets, because constants are declared as a
      // uniform array.
      std::string indexReg = indexType == CONSTANT ? "vc[" + std::to_string(index) + "]"
                                                   : std::string(prefix(indexType)) + std::to_string(index);
      // Out-of-range lookups are clamped rather than left to the driver.
      reg = "vc[clamp(int(floor(" + indexReg + "." + kComponent[relative & 3] + ")) + " +
            std::to_string(offset + row) + ", 0, " + std::to_string(kRegisterCount[CONSTANT] - 1) + ")]";
    } else {
      // For a matrix operand the row steps through consecutive registers, so each row is
      // range-checked on its own.
      int n = index + row;
      if (n >= registerLimit(type)) bad(std::string("register ") + prefix(type) + std::to_string(n) + " out of range");
      markUse(type, n);
      reg = type == CONSTANT ? std::string(prefix(type)) + "[" + std::to_string(n) + "]"
                             : std::string(prefix(type)) + std::to_string(n);
    }
    // Each 2-bit pair of the swizzle byte, lowest first, picks one component: 0xE4 (11 10 01 00)
    // gives .xyzw, and 0 gives .xxxx.
    std::string sw = ".";
    for (int i = 0; i < 4; ++i) sw += kComponent[(swizzle >> (2 * i)) & 3];
    return reg + sw;
  }

  // The destination register and its write mask.
  std::string destination(const std::uint8_t* p, int& mask) {
    // Destination layout: register number, write mask (bit 0 = x up to bit 3 = w), and register
    // type.
    int index = static_cast<int>(u16(p));
    mask = p[2];
    int type = p[3];
    if (mask == 0 || mask > 15) bad("bad write mask");
    // Vertex programs write varyings for the fragment program; fragment programs may write depth
    // instead.
    bool writable = mFragment ? (type == TEMPORARY || type == OUTPUT || type == DEPTH)
                              : (type == TEMPORARY || type == OUTPUT || type == VARYING);
    if (type > DEPTH || !writable) bad("register type cannot be written here");
    if (index >= registerLimit(type)) bad("destination register out of range");
    // These flags drive run's output check and finish's depth declarations.
    if (type == OUTPUT) mWritesOutput = true;
    if (type == DEPTH) mWritesDepth = true;
    markUse(type, index);
    return std::string(prefix(type)) + std::to_string(index);
  }

  int sampler(const std::uint8_t* p, std::string& bias) {
    // Sampler operand: slot number, a signed LOD bias byte, and a 32-bit word. The word's low byte
    // must be the sampler register type, and its higher nibbles hold format, dimension, wrap,
    // mipmap and filter.
    int index = static_cast<int>(u16(p));
    auto lodBias = static_cast<std::int8_t>(p[2]);
    std::uint32_t word = u32(p + 4);
    if ((word & 0xff) != SAMPLER) bad("bad sampler");
    if (index >= kRegisterCount[SAMPLER]) bad("sampler out of range");
    SamplerUse use;
    use.slot = index;
    int format = (word >> 8) & 0xf;
    use.dimension = (word >> 12) & 0xf;
    use.wrap = (word >> 20) & 0xf;
    use.mipmap = (word >> 24) & 0xf;
    use.filter = (word >> 28) & 0xf;
    // Only 2D and cube (dimension 0 and 1) pass; the other ranges match the values listed on
    // SamplerUse.
    if (format > 3) bad("bad texture format");
    if (use.dimension > 1) bad("unsupported texture dimension");
    if (use.wrap > 3 || use.mipmap > 2 || use.filter > 5) bad("bad sampler options");
    // A slot read as 2D in one place and as cube in another is refused.
    for (const SamplerUse& other : mSamplers) {
      if (other.slot == use.slot && other.dimension != use.dimension) bad("sampler used with two dimensions");
    }
    // The bias byte counts eighths: -8 becomes an extra texture() argument of float(-8) / 8.0, a
    // bias of -1, while zero adds no argument.
    bias = lodBias == 0 ? "" : ", float(" + std::to_string(int(lodBias)) + ") / 8.0";
    // Identical combinations share one GLSL sampler; a new combination gets the next number, up to
    // 16.
    for (std::size_t i = 0; i < mSamplers.size(); ++i) {
      if (mSamplers[i] == use) return static_cast<int>(i);
    }
    if (mSamplers.size() >= 16) bad("too many sampler combinations");
    mSamplers.push_back(use);
    return static_cast<int>(mSamplers.size() - 1);
  }

  void instruction(const std::uint8_t* p) {
    // Instruction layout (24 bytes): opcode, a 4-byte destination, then two 8-byte source
    // operands. A source is parsed only when the opcode uses it.
    std::uint32_t op = u32(p);
    const std::uint8_t* dst = p + 4;
    const std::uint8_t* s1 = p + 8;
    const std::uint8_t* s2 = p + 16;
    // kil writes nothing, so it returns before any destination is parsed.
    if (op == KIL) {
      if (!mFragment) bad("kil is only for fragment programs");
      mBody += "  if ((" + source(s1) + ").x < 0.0) discard;\n";
      return;
    }
    std::string expr;
    int only = 15;  // components the operation produces
    // In these helpers s1 is validated before s2, because elements of a braced list are evaluated
    // left to right.
    auto binary = [&](const char* sign) { return join({"(", source(s1), " ", sign, " ", source(s2), ")"}); };
    auto call1 = [&](const char* fn) { return join({fn, "(", source(s1), ")"}); };
    auto call2 = [&](const char* fn) { return join({fn, "(", source(s1), ", ", source(s2), ")"}); };
    // Each output component is the dot product of s1 with one row register, starting at s2. For
    // example, m44 with s2 = vc4 dots against vc[4] through vc[7]. Rows past the count yield 0.0,
    // and three uses only xyz.
    auto matrix = [&](int rows, bool three) {
      std::string a = source(s1);
      std::string out = "vec4(";
      for (int r = 0; r < 4; ++r) {
        if (r) out += ", ";
        if (r >= rows) { out += "0.0"; continue; }
        std::string row = source(s2, r);
        out += three ? "dot((" + a + ").xyz, (" + row + ").xyz)" : "dot(" + a + ", " + row + ")";
      }
      return out + ")";
    };
    switch (op) {
      case MOV: expr = source(s1); break;
      case ADD: expr = binary("+"); break;
      case SUB: expr = binary("-"); break;
      case MUL: expr = binary("*"); break;
      case DIV: expr = binary("/"); break;
      case RCP: expr = "(1.0 / " + source(s1) + ")"; break;
      case MIN: expr = call2("min"); break;
      case MAX: expr = call2("max"); break;
      case FRC: expr = call1("fract"); break;
      case SQT: expr = call1("sqrt"); break;
      case RSQ: expr = call1("inversesqrt"); break;
      case POW: expr = call2("pow"); break;
      case LOG: expr = call1("log2"); break;
      case EXP: expr = call1("exp2"); break;
      // Produces only xyz; only = 7 leaves the destination's w untouched even when the mask asks
      // for it.
      case NRM: expr = "vec4(normalize((" + source(s1) + ").xyz), 0.0)"; only = 7; break;
      case SIN: expr = call1("sin"); break;
      case COS: expr = call1("cos"); break;
      case CRS: expr = "vec4(cross((" + source(s1) + ").xyz, (" + source(s2) + ").xyz), 0.0)"; only = 7; break;
      // Dot products are broadcast to all four components, so any mask can take them.
      case DP3: expr = "vec4(dot((" + source(s1) + ").xyz, (" + source(s2) + ").xyz))"; break;
      case DP4: expr = "vec4(dot(" + source(s1) + ", " + source(s2) + "))"; break;
      case ABS: expr = call1("abs"); break;
      case NEG: expr = "(-" + source(s1) + ")"; break;
      case SAT: expr = "clamp(" + source(s1) + ", 0.0, 1.0)"; break;
      case M33: expr = matrix(3, true); only = 7; break;
      case M44: expr = matrix(4, false); break;
      case M34: expr = matrix(3, false); only = 7; break;
      // Comparisons give 1.0 or 0.0 per component.
      case SGE: expr = "vec4(greaterThanEqual(" + source(s1) + ", " + source(s2) + "))"; break;
      case SLT: expr = "vec4(lessThan(" + source(s1) + ", " + source(s2) + "))"; break;
      case SEQ: expr = "vec4(equal(" + source(s1) + ", " + source(s2) + "))"; break;
      case SNE: expr = "vec4(notEqual(" + source(s1) + ", " + source(s2) + "))"; break;
      case SGN: expr = call1("sign"); break;
      case TEX: {
        if (!mFragment) bad("tex is only for fragment programs");
        std::string bias;
        int unit = sampler(s2, bias);
        // Cube lookups take a three-component direction, 2D lookups two coordinates.
        std::string coords = source(s1) + (mSamplers[unit].dimension == 1 ? ".xyz" : ".xy");
        expr = "texture(sampler" + std::to_string(unit) + ", " + coords + bias + ")";
        break;
      }
      default: bad("unknown opcode " + std::to_string(op));
    }
    // The destination is parsed after the expression, so operand errors are reported first.
    int mask = 0;
    std::string reg = destination(dst, mask);
    // The mask is cut to what the operation produces. m33 with mask 15 (xyzw) writes only xyz, and
    // a mask of 8 (w only) leaves nothing, so no line is emitted.
    mask &= only;
    if (mask == 0) return;  // nothing the operation produces is written
    std::string components;
    for (int i = 0; i < 4; ++i) {
      if (mask & (1 << i)) components += kComponent[i];
    }
    // Mask 5 gives vt1.xz = (expr).xz; swizzling the result lets any vec4 expression be assigned
    // under a partial mask.
    mBody += "  " + reg + "." + components + " = (" + expr + ")." + components + ";\n";
  }

  TranslatedShader finish() {
    TranslatedShader out;
    out.fragment = mFragment;
    out.attributeMask = mFragment ? 0 : mAttributes;
    out.varyingMask = mVaryings;
    // With relative addressing any of the 128 constants may be read, so the whole array is
    // declared; otherwise the array runs only up to the highest index used.
    out.constantRegisters = mRelative ? kRegisterCount[CONSTANT] : mConstants;
    out.samplers = mSamplers;

    std::string& s = out.source;
    // Both dialects get the same body; only the version line differs.
    s = mLanguage == ShaderLanguage::Essl300 ? "#version 300 es\n" : "#version 330 core\n";
    s += "precision highp float;\nprecision highp int;\n";
    const char* c = mFragment ? "fc" : "vc";
    if (out.constantRegisters > 0) s += std::string("uniform vec4 ") + c + "[" + std::to_string(out.constantRegisters) + "];\n";
    for (int i = 0; i < 8; ++i) {
      // Each attribute takes the location of its register number, so va3 is fed from location 3.
      if (!mFragment && (mAttributes & (1u << i))) s += "layout(location = " + std::to_string(i) + ") in vec4 va" + std::to_string(i) + ";\n";
      // Varyings keep their register names, so the two programs match by name: vi2 out of the
      // vertex program is vi2 into the fragment program.
      if (mVaryings & (1u << i)) s += std::string(mFragment ? "in" : "out") + " vec4 vi" + std::to_string(i) + ";\n";
    }
    for (std::size_t i = 0; i < mSamplers.size(); ++i) {
      s += std::string("uniform highp ") + (mSamplers[i].dimension == 1 ? "samplerCube" : "sampler2D") + " sampler" +
           std::to_string(i) + ";\n";
    }
    if (mFragment) s += "layout(location = 0) out vec4 outColor;\n";
    s += "void main() {\n";
    const char* t = mFragment ? "ft" : "vt";
    for (int i = 0; i < 8; ++i) {
      // Temporaries and vertex varyings start at zero, so components that are read or passed on
      // before any write are defined.
      if (mTemporaries & (1u << i)) s += std::string("  vec4 ") + t + std::to_string(i) + " = vec4(0.0);\n";
      if (!mFragment && (mVaryings & (1u << i))) s += "  vi" + std::to_string(i) + " = vec4(0.0);\n";
    }
    // The colour or position register is always declared, because the lines after the body read
    // it.
    s += mFragment ? "  vec4 fo0 = vec4(0.0);\n" : "  vec4 vo0 = vec4(0.0);\n";
    // Declared only when written, matching the gl_FragDepth line below.
    if (mWritesDepth) s += "  vec4 fd0 = vec4(0.0);\n";
    s += mBody;
    if (mFragment) {
      s += "  outColor = fo0;\n";
      // Depth is clamped to 0..1 before it is written.
      if (mWritesDepth) s += "  gl_FragDepth = clamp(fd0.x, 0.0, 1.0);\n";
    } else {
      // Rows are stored top row first, so y is mirrored; depth goes from 0..1 to GL's -1..1.
      s += "  gl_Position = vec4(vo0.x, -vo0.y, 2.0 * vo0.z - vo0.w, vo0.w);\n";
    }
    s += "}\n";
    return out;
  }

  bool mFragment;
  ShaderLanguage mLanguage;
  int mToken = 0;
  std::string mBody;
  std::uint32_t mAttributes = 0, mVaryings = 0, mTemporaries = 0;
  int mConstants = 0;
  bool mRelative = false;
  bool mWritesOutput = false;
  bool mWritesDepth = false;
  std::vector<SamplerUse> mSamplers;
};

}  // namespace

// A new Translator per call, so no register masks or samplers carry over between programs.
TranslatedShader ShaderTranslator::translate(std::span<const std::uint8_t> code, bool fragment, ShaderLanguage language) {
  return Translator(fragment, language).run(code);
}

}  // namespace platform::display3D
