/*
 * Mixes every track of a score into one interleaved stereo buffer that is exactly one loop long.
 * Each note is rendered separately with a fresh seed and added from its start frame, wrapping
 * modulo the loop length. An optional feedback echo is computed from the track's dry sum. Dry
 * signal and echo are then panned to opposite sides.
 */
#include "soundgen/MusicRenderer.h"

#include "soundgen/InstrumentVoice.h"

#include <cmath>

namespace soundgen {

std::vector<double> MusicRenderer::render(const MusicScore& score, double sampleRate) {
    const double secondsPerBeat = 60.0 / score.tempo;
    const auto frames = static_cast<std::size_t>(std::llround(score.loopSeconds() * sampleRate));
    std::vector<double> mix(frames * 2, 0.0);
    unsigned seed = 1;
    for (const auto& track : score.tracks) {
        std::vector<double> dry(frames, 0.0);
        for (const auto& note : track.notes) {
            auto voice = InstrumentVoice::render(track.instrument, note, secondsPerBeat, sampleRate, seed++);
            auto start = static_cast<std::size_t>(std::llround(note.beat * secondsPerBeat * sampleRate));
            for (std::size_t n = 0; n < voice.size(); ++n) {
                dry[(start + n) % frames] += voice[n];
            }
        }
        std::vector<double> wet(frames, 0.0);
        if (track.echoMix > 0) {
            // The delay is taken modulo the loop, so an echo longer than the loop returns at the
            // remainder.
            auto delay = static_cast<std::size_t>(std::llround(track.echoBeats * secondsPerBeat * sampleRate)) % frames;
            // Going round the loop a few times settles the feedback into its repeating state.
            for (int cycle = 0; cycle < 6; ++cycle) {
                for (std::size_t n = 0; n < frames; ++n) {
                    std::size_t from = (n + frames - delay) % frames;
                    // For n below the delay, wet reads values from the previous pass, and for
                    // later n it reads values already written in this pass. Each pass therefore
                    // shrinks what is left of the all-zero start by at least the feedback factor.
                    wet[n] = dry[from] + track.echoFeedback * wet[from];
                }
            }
        }
        const double gain = std::pow(10.0, track.levelDb / 20.0);
        // Pan −1..1 maps to 0..π/2, a constant-power law. At pan 0 both sides get cos = sin ≈
        // 0.707 times the gain; at pan −1 everything goes left.
        const double angle = (track.pan + 1.0) * 0.25 * 3.14159265358979323846;
        const double left = std::cos(angle) * gain, right = std::sin(angle) * gain;
        for (std::size_t n = 0; n < frames; ++n) {
            double v = dry[n];
            // The echo leans to the other side, which widens the picture.
            double e = wet[n] * track.echoMix;
            mix[2 * n] += v * left + e * right;
            mix[2 * n + 1] += v * right + e * left;
        }
    }
    return mix;
}

} // namespace soundgen
