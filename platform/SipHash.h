#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// SipHash with `CompressionRounds` rounds per 8 bytes and `FinalRounds` at the end, keyed by (k0, k1):
// the key's bytes 0..7 and 8..15 read little-endian. 2-4 is the published reference; the map index uses
// the faster 1-3. Defined for those two.
template <int CompressionRounds, int FinalRounds>
std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

extern template std::uint64_t sipHash<1, 3>(std::uint64_t, std::uint64_t, std::string_view);
extern template std::uint64_t sipHash<2, 4>(std::uint64_t, std::uint64_t, std::string_view);

}  // namespace platform
