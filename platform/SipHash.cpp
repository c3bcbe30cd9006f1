/*
 * Computes SipHash over a byte string. The four-word state starts as the key XORed with the
 * algorithm's fixed constants, and each whole 8-byte word is absorbed with CompressionRounds
 * rounds. A last word then carries the leftover bytes and the length, and FinalRounds rounds after
 * a final XOR give the result, folded from all four words. Only the 1-3 and 2-4 forms are
 * instantiated, here.
 */
#include "platform/SipHash.h"

#include <cstddef>

namespace platform {

namespace {

// Called only with 13, 16, 17, 21 and 32, so neither shift is by 64.
std::uint64_t rotl(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// Little-endian whatever the machine, so a key hashes the same everywhere.
std::uint64_t readLittleEndian(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return word;
}

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  void rounds(int count) {
    for (int i = 0; i < count; ++i) {
      v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
      v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
      v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
      v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    }
  }
  void absorb(std::uint64_t m, int count) {
    v3 ^= m;
    rounds(count);
    v0 ^= m;
  }
};

}  // namespace

template <int CompressionRounds, int FinalRounds>
std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  SipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
             k1 ^ 0x7465646279746573ull};
  // The length rounded down to a multiple of 8: 13 bytes give 8 whole and 5 left over.
  const std::size_t whole = bytes.size() & ~std::size_t(7);
  for (std::size_t i = 0; i < whole; i += 8) s.absorb(readLittleEndian(bytes.data() + i, 8), CompressionRounds);
  // At most 7 bytes are left over, so the top byte is free for the length, of which only the low 8
  // bits survive the shift; an empty input absorbs only this word.
  s.absorb(readLittleEndian(bytes.data() + whole, bytes.size() - whole) | std::uint64_t(bytes.size()) << 56,
           CompressionRounds);
  s.v2 ^= 0xff;
  s.rounds(FinalRounds);
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

template std::uint64_t sipHash<1, 3>(std::uint64_t, std::uint64_t, std::string_view);
template std::uint64_t sipHash<2, 4>(std::uint64_t, std::uint64_t, std::string_view);

}  // namespace platform
