/*
 * Builds shader byte code in memory for tests. The constructor writes the header, each call to op,
 * kil or tex appends one instruction, and bytes holds the result. Every field is written
 * little-endian: an opcode word, a destination word, then two 8-byte source slots.
 */
#pragma once
#include <cstdint>
#include <vector>

// Hand-written shader byte code for tests: header, then one 24-byte token per instruction.
namespace bytecode {

// The fragment register numbers reuse the vertex ones: FC, FT and FO equal VC, VT and VO.
enum Reg : int { VA = 0, VC = 1, VT = 2, VO = 3, VI = 4, FS = 5, FD = 6, FC = 1, FT = 2, FO = 3 };

struct Dst { int type; int index = 0; int mask = 15; };
struct Src {
  int type = 0;
  int index = 0;
  int swizzle = 0xE4;
  bool relative = false;
  int indexType = 0;
  int select = 0;
  int offset = 0;
};
struct Sampler { int index = 0; std::uint32_t word = 5; int bias = 0; };

class Code {
 public:
  explicit Code(bool fragment, std::uint32_t version = 1) {
    bytes = {0xA0};
    put32(version);
    bytes.push_back(0xA1);
    bytes.push_back(fragment ? 1 : 0);
  }
  // Sources that are left out are written as default slots, so an op with one operand still takes
  // the full instruction size.
  Code& op(std::uint32_t code, Dst d, Src a = {}, Src b = {}) {
    put32(code);
    dst(d);
    src(a);
    src(b);
    return *this;
  }
  // kil has no destination, so the destination word and the second source slot are written as
  // zeros.
  Code& kil(Src a) {
    put32(0x27);
    put32(0);
    src(a);
    put32(0);
    put32(0);
    return *this;
  }
  // The sampler fills the second source slot: a 16-bit index, a bias byte, a zero byte and the
  // sampler word.
  Code& tex(Dst d, Src a, Sampler s) {
    put32(0x28);
    dst(d);
    src(a);
    put16(s.index);
    bytes.push_back(static_cast<std::uint8_t>(s.bias));
    bytes.push_back(0);
    put32(s.word);
    return *this;
  }
  std::vector<std::uint8_t> bytes;

 private:
  void put16(int v) {
    bytes.push_back(v & 0xff);
    bytes.push_back((v >> 8) & 0xff);
  }
  void put32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back((v >> (8 * i)) & 0xff);
  }
  void dst(Dst d) {
    put16(d.index);
    bytes.push_back(d.mask);
    bytes.push_back(d.type);
  }
  void src(Src s) {
    put16(s.index);
    bytes.push_back(s.offset);
    bytes.push_back(s.swizzle);
    bytes.push_back(s.type);
    // The index-type byte and the select word are written only for relative sources, and the
    // select word gets bit 15 set.
    bytes.push_back(s.relative ? s.indexType : 0);
    put16(s.relative ? (0x8000 | s.select) : 0);
  }
};

// Sampler word from the option fields.
inline std::uint32_t samplerWord(int filter, int mipmap, int wrap, int dimension = 0, int format = 0) {
  return 5u | std::uint32_t(format) << 8 | std::uint32_t(dimension) << 12 | std::uint32_t(wrap) << 20 |
         std::uint32_t(mipmap) << 24 | std::uint32_t(filter) << 28;
}

}  // namespace bytecode
