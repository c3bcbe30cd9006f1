/*
 * Writes a 16-bit PCM WAV with a 44-byte header. The header is a RIFF chunk, then a 16-byte fmt
 * chunk, then a data chunk, all little-endian through put16 and put32. The samples follow, clamped
 * to [-1, 1] and scaled to signed 16-bit. When channels is above 1, the vector is taken as
 * interleaved.
 */
#include "soundgen/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace soundgen {

namespace {

void put32(std::ofstream& out, std::uint32_t v) {
    char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    out.write(b, 4);
}

void put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.write(b, 2);
}

} // namespace

void WavFile::write(const std::string& path, const std::vector<double>& samples, int channels, int sampleRate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    // Two bytes per value, whatever the channel count.
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // RIFF size is file size minus 8: 4 bytes of "WAVE", 24 of fmt chunk and 8 of data header make
    // 36, plus the data.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (double v : samples) {
        // Clamping keeps the scaled value within int16: 1.0 maps to 32767, −1.0 to −32767.
        long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace soundgen
