#pragma once
#include <cstddef>
#include <cstdint>

// One fuzz target per source file. Built for libFuzzer (DRIFTON_FUZZ) the target is the program's
// entry point; otherwise every target registers under its name in the replay program, which runs the
// saved corpora and findings in the tests.
#if defined(DRIFTON_LIBFUZZER)
#define DRIFTON_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
namespace fuzz {
using Target = int (*)(const std::uint8_t* data, std::size_t size);
bool registerTarget(const char* name, Target target);
}  // namespace fuzz
#define DRIFTON_FUZZ_TARGET(name)                                                                   \
  static int fuzzTarget##name(const std::uint8_t* data, std::size_t size);                          \
  [[maybe_unused]] static const bool fuzzRegistered##name = fuzz::registerTarget(#name, fuzzTarget##name); \
  static int fuzzTarget##name(const std::uint8_t* data, std::size_t size)
#endif
