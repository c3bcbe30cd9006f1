#pragma once

#include <cstdint>

namespace soundgen {

// White noise from a seeded xorshift generator, so every run renders the same samples.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 1) : mState(seed == 0 ? 0x9E3779B9u : seed) {}

    // Uniform in [-1, 1).
    double next() {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return static_cast<double>(mState) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t mState;
};

} // namespace soundgen
