#pragma once

#include <string>
#include <vector>

namespace soundgen {

// Writes 16-bit PCM WAV, the input of the MP3 encoder.
class WavFile {
public:
    static void write(const std::string& path, const std::vector<double>& interleaved, int channels, int sampleRate);
};

} // namespace soundgen
