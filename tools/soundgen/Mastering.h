#pragma once

#include <vector>

namespace soundgen {

// Brings every sound to one loudness: the loudest 200 ms stretch, measured through the K-weighting
// of loudness meters, is set to the target, then a soft ceiling keeps peaks below full scale.
// Samples are interleaved when channels > 1.
class Mastering {
public:
    static constexpr double kTargetDb = -14.0; // weighted level of every sound's loudest part
    // The game plays the music at this volume, and the music heard there sits this far under the effects.
    static constexpr double kMusicVolume = 0.16;
    static constexpr double kMusicUnderEffectsDb = 11.5;
    static constexpr double kWindowSeconds = 0.2;
    static constexpr double kCeiling = 0.93;   // about -0.6 dBFS

    static void level(std::vector<double>& samples, int channels, double sampleRate, double targetDb);
    // The music's level: what, played at kMusicVolume, lies kMusicUnderEffectsDb under the effects, which
    // are levelled in mono and heard on both channels.
    static double musicTargetDb();
    // Brings a loop to the target; peaks above the ceiling are held down by a gain that moves smoothly
    // (5 ms ahead of a peak, back within about 80 ms), worked out round the loop so that its end joins
    // its start as before.
    static void levelLoop(std::vector<double>& samples, int channels, double sampleRate, double targetDb);
    // Weighted level of the loudest 200 ms, in dB relative to full scale.
    static double shortTermDb(const std::vector<double>& samples, int channels, double sampleRate);
    static double peakDb(const std::vector<double>& samples);
    static void fadeEdges(std::vector<double>& samples, int channels, double sampleRate, double inSeconds, double outSeconds);
};

} // namespace soundgen
