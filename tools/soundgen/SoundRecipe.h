#pragma once

#include "soundgen/Envelope.h"
#include "soundgen/Oscillator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct FilterStage {
    enum class Kind { LowPass, HighPass, BandPass } kind = Kind::LowPass;
    Envelope cutoff; // Hz
    double q = 0.707;
};

// One voice of a sound: an oscillator shaped by pitch, loudness, filters and an optional vowel.
struct SoundLayer {
    Oscillator::Wave wave = Oscillator::Wave::Sine;
    double pulseWidth = 0.5;
    std::uint32_t seed = 1;
    double start = 0;          // seconds from the sound's start
    int repeat = 1;            // how many times the layer sounds
    double interval = 0;       // seconds between repeats
    double repeatPitch = 0;    // semitones added at each repeat
    double repeatGain = 1;     // loudness factor at each repeat
    Envelope pitch{440.0};     // Hz, geometric
    Envelope amp;              // 0..1, its last point ends the layer
    double vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0; // Hz, semitones, seconds
    double jitter = 0;         // semitones of slow random wander
    double tremoloRate = 0, tremoloDepth = 0;
    double fmRatio = 0;        // modulator frequency / carrier frequency
    Envelope fmIndex;          // modulation index over time
    double ring = 0;           // Hz of a ring modulator, 0 for none
    double drive = 0;          // soft saturation, 0 for none
    double breath = 0;         // air mixed into the source before the vowel, as a fraction of it
    double level = 1;          // linear gain
    std::vector<FilterStage> filters;
    std::vector<std::pair<double, std::string>> vowels; // (time, vowel) for a formant voice
    double formantShift = 1;   // scales every formant (small creatures speak higher)
};

// A sound effect described in a small text file (see assets/sound/*.sound).
struct SoundRecipe {
    std::string name;
    double length = 1;
    double loudness = 0;        // dB added to the common loudness target
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    std::vector<SoundLayer> layers;

    static SoundRecipe load(const std::string& path);
};

} // namespace soundgen
