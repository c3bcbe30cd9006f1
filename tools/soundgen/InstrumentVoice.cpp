/*
 * Synthesises one note into a mono buffer. A negative midi selects a drum by its letter; otherwise
 * the instrument name chooses the oscillators, filter and envelope. Pitched notes are held for 90%
 * of their written length and then released, and the buffer is long enough for five release time
 * constants after that. Each call builds fresh filters, oscillators and noise, so notes share no
 * state; the given seed, and seed + 1 or seed + 2, seed them.
 */
#include "soundgen/InstrumentVoice.h"

#include "soundgen/Biquad.h"
#include "soundgen/Noise.h"
#include "soundgen/Oscillator.h"

#include <cmath>
#include <stdexcept>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Equal temperament anchored at MIDI 69 = 440 Hz: 81 gives 880 Hz, and 60 gives about 261.6 Hz.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Attack, decay to a sustain level while the key is held, then release.
double adsr(double t, double gate, double attack, double decay, double sustain, double release) {
    double level;
    // During the attack the level rises linearly from 0 to 1. After it, the level falls
    // exponentially from 1 towards the sustain level, with time constant decay.
    if (t < attack) level = t / attack;
    else level = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    // The release starts from whatever level the envelope had at the gate, even mid-attack, so
    // there is no jump; gate 0.003 with attack 0.006 releases from 0.5.
    if (t > gate) {
        double atGate = gate < attack ? gate / attack : sustain + (1.0 - sustain) * std::exp(-(gate - attack) / decay);
        level = atGate * std::exp(-(t - gate) / release);
    }
    return level;
}

std::vector<double> drum(char kind, double sampleRate, unsigned seed) {
    // Lengths in seconds are K 0.35, S 0.25, O 0.3 and 0.08 for any other letter; a letter other
    // than K, S, H or O throws from the switch's default case.
    double length = kind == 'K' ? 0.35 : kind == 'S' ? 0.25 : kind == 'O' ? 0.3 : 0.08;
    std::vector<double> out(static_cast<std::size_t>(length * sampleRate));
    Noise noise(seed);
    Biquad hp, bp;
    double phase = 0;
    // Only S uses a band-pass (3.5 kHz) after its 1.2 kHz high-pass. H and O run noise through two
    // high-passes at 7 and 9 kHz, and K uses neither filter.
    if (kind == 'S') { hp.set(Biquad::Kind::HighPass, 1200, 0.7, sampleRate); bp.set(Biquad::Kind::BandPass, 3500, 0.8, sampleRate); }
    else { hp.set(Biquad::Kind::HighPass, 7000, 0.7, sampleRate); bp.set(Biquad::Kind::HighPass, 9000, 0.7, sampleRate); }
    for (std::size_t n = 0; n < out.size(); ++n) {
        double t = static_cast<double>(n) / sampleRate;
        double v = 0;
        switch (kind) {
        case 'K': {
            // The kick's pitch falls from 158 Hz towards 48 Hz with a 30 ms time constant. The
            // phase accumulates, so the sweep has no jumps, and tanh later saturates the sum.
            double f = 48.0 + 110.0 * std::exp(-t / 0.03);
            phase += 2 * kPi * f / sampleRate;
            v = std::sin(phase) * std::exp(-t / 0.12) * std::fmin(1.0, t / 0.002);
            v += noise.next() * 0.25 * std::exp(-t / 0.004);
            v = std::tanh(v * 1.5);
            break;
        }
        case 'S': {
            phase += 2 * kPi * 190.0 / sampleRate;
            double tone = std::sin(phase) * std::exp(-t / 0.04) * 0.5;
            double hiss = bp.process(hp.process(noise.next())) * 1.6 * std::exp(-t / 0.07);
            v = (tone + hiss) * std::fmin(1.0, t / 0.001);
            break;
        }
        case 'H':
        case 'O': {
            double decay = kind == 'H' ? 0.018 : 0.09;
            v = bp.process(hp.process(noise.next())) * std::exp(-t / decay) * 0.6;
            break;
        }
        default:
            throw std::runtime_error(std::string("unknown drum ") + kind);
        }
        out[n] = v;
    }
    return out;
}

} // namespace

std::vector<double> InstrumentVoice::render(const std::string& instrument, const ScoreNote& note, double secondsPerBeat,
                                            double sampleRate, unsigned seed) {
    if (note.midi < 0) {
        return drum(note.drum, sampleRate, seed);
    }
    // The gate is 90% of the written length; a quarter note at 0.5 s per beat is held for 0.45 s.
    const double gate = note.beats * secondsPerBeat * 0.9;
    const double hz = midiToHz(note.midi);
    double release = 0.08;
    if (instrument == "pad") release = 0.35;
    if (instrument == "bell") release = 0.5;
    // Five release constants bring the tail to e^-5 ≈ 0.0067 of its start: 0.4 s past the gate for
    // lead and bass, 1.75 s for pad and 2.5 s for bell.
    const double length = gate + release * 5;
    std::vector<double> out(static_cast<std::size_t>(length * sampleRate));
    Biquad filter;
    if (instrument == "lead") {
        Oscillator a(Oscillator::Wave::Pulse, 0.25, seed), b(Oscillator::Wave::Pulse, 0.5, seed + 1, 0.3);
        filter.set(Biquad::Kind::LowPass, 3800, 0.8, sampleRate);
        for (std::size_t n = 0; n < out.size(); ++n) {
            double t = static_cast<double>(n) / sampleRate;
            // Vibrato of ±0.12 semitone at 5.5 Hz starts after 120 ms and fades in over 0.1 s; the
            // second pulse runs 0.4% sharp.
            double vib = t > 0.12 ? 0.12 * std::sin(2 * kPi * 5.5 * t) * std::fmin(1.0, (t - 0.12) / 0.1) : 0.0;
            double f = hz * std::pow(2.0, vib / 12.0);
            double v = a.next(f, sampleRate) * 0.7 + b.next(f * 1.004, sampleRate) * 0.3;
            out[n] = filter.process(v) * adsr(t, gate, 0.006, 0.12, 0.6, release);
        }
    } else if (instrument == "bell") {
        for (std::size_t n = 0; n < out.size(); ++n) {
            double t = static_cast<double>(n) / sampleRate;
            double index = 1.6 * std::exp(-t / 0.12);
            // Two-operator FM with the modulator at three times the pitch. Its index decays from
            // 1.6 with a 120 ms constant, so the tone starts rich and turns to a plain sine. The
            // bell also decays on its own (0.25 s) and only fades faster after the gate.
            double v = std::sin(2 * kPi * hz * t + index * std::sin(2 * kPi * hz * 3.0 * t));
            out[n] = v * std::fmin(1.0, t / 0.002) * std::exp(-t / 0.25) * (t > gate ? std::exp(-(t - gate) / release) : 1.0);
        }
    } else if (instrument == "bass") {
        Oscillator tri(Oscillator::Wave::Triangle, 0.5, seed), sq(Oscillator::Wave::Pulse, 0.5, seed + 1);
        filter.set(Biquad::Kind::LowPass, 700, 0.9, sampleRate);
        for (std::size_t n = 0; n < out.size(); ++n) {
            double t = static_cast<double>(n) / sampleRate;
            double v = tri.next(hz, sampleRate) * 0.9 + sq.next(hz, sampleRate) * 0.25;
            out[n] = filter.process(v) * adsr(t, gate, 0.004, 0.15, 0.65, release);
        }
    } else if (instrument == "pad") {
        Oscillator s1(Oscillator::Wave::Saw, 0.5, seed, 0.0), s2(Oscillator::Wave::Saw, 0.5, seed + 1, 0.33),
            s3(Oscillator::Wave::Saw, 0.5, seed + 2, 0.66);
        for (std::size_t n = 0; n < out.size(); ++n) {
            double t = static_cast<double>(n) / sampleRate;
            // The cut-off sweeps between 400 and 1400 Hz at 0.25 Hz and is retuned only every 16
            // samples; set keeps the filter history, so the changes don't reset it.
            if (n % 16 == 0) filter.set(Biquad::Kind::LowPass, 900 + 500 * std::sin(2 * kPi * 0.25 * t), 0.7, sampleRate);
            // Three saws at 0.995, 1 and 1.005 times the pitch are summed, then divided by 3
            // before filtering.
            double v = s1.next(hz * 0.995, sampleRate) + s2.next(hz, sampleRate) + s3.next(hz * 1.005, sampleRate);
            out[n] = filter.process(v / 3.0) * adsr(t, gate, 0.12, 0.6, 0.8, release);
        }
    } else {
        // Only pitched notes reach this check; drum notes return earlier whatever the instrument
        // name is.
        throw std::runtime_error("unknown instrument " + instrument);
    }
    return out;
}

} // namespace soundgen
