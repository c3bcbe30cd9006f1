#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A sound file decoded by SDL_mixer into 16-bit stereo at 44100 Hz, the way the game's mixer
// will hear it. Tests only: the game reaches SDL through the platform layer.
struct DecodedSound {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    bool ok = false;
    std::string error;
    std::vector<std::int16_t> samples; // interleaved left, right

    std::size_t frames() const { return samples.size() / kChannels; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }

    static DecodedSound load(const std::string& path);
};

} // namespace test_support
