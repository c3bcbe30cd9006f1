/*
 * Turns a list of (time, vowel name) pairs into a path of three formant frequencies and filters a
 * signal through three band-pass Biquads tuned to that path. The constructor resolves every name
 * through lookup, which throws on an unknown name. at interpolates the path at a given time.
 * process retunes the filters only when asked and keeps their history between calls.
 */
#include "soundgen/FormantBank.h"

#include <stdexcept>

namespace soundgen {

FormantBank::FormantBank(std::vector<std::pair<double, std::string>> vowels, double shift) : mShift(shift) {
    for (auto& [t, v] : vowels) {
        mPath.emplace_back(t, lookup(v));
    }
}

FormantBank::Formants FormantBank::lookup(const std::string& v) {
    if (v == "a") return {{800, 1150, 2900}};
    if (v == "e") return {{530, 1850, 2500}};
    if (v == "i") return {{280, 2250, 2900}};
    if (v == "o") return {{450, 800, 2830}};
    if (v == "u") return {{325, 700, 2530}};
    if (v == "m") return {{250, 1100, 2300}};
    if (v == "aa") return {{700, 1300, 2600}};
    if (v == "ae") return {{660, 1720, 2410}};
    if (v == "aw") return {{570, 840, 2410}};
    if (v == "er") return {{490, 1350, 1690}};
    if (v == "n") return {{250, 1700, 2600}};
    if (v == "w") return {{290, 610, 2150}};
    throw std::runtime_error("unknown vowel " + v);
}

FormantBank::Formants FormantBank::at(double t) const {
    // Before the first point and after the last, the nearest point holds. In between, each
    // frequency is linear in time; halfway from "a" to "i", the first one is (800 + 280) / 2 =
    // 540.
    if (t <= mPath.front().first) return mPath.front().second;
    for (std::size_t i = 1; i < mPath.size(); ++i) {
        if (t < mPath[i].first) {
            double f = (t - mPath[i - 1].first) / (mPath[i].first - mPath[i - 1].first);
            Formants out{};
            for (int k = 0; k < 3; ++k) {
                out.frequency[k] = mPath[i - 1].second.frequency[k] + (mPath[i].second.frequency[k] - mPath[i - 1].second.frequency[k]) * f;
            }
            return out;
        }
    }
    return mPath.back().second;
}

double FormantBank::process(double x, double t, double sampleRate, bool retune) {
    static constexpr std::array<double, 3> bandwidth{90, 110, 160};
    static constexpr std::array<double, 3> gain{1.0, 0.7, 0.35};
    // With retune false, the coefficients from the last retune are reused; until the first retune,
    // the filters keep their pass-through defaults.
    if (retune) {
        Formants f = at(t);
        for (int k = 0; k < 3; ++k) {
            double hz = f.frequency[k] * mShift;
            // Q is hz / (bandwidth * shift), so the bandwidth in Hz scales with the shift just as
            // the centre does. At shift 1 an 800 Hz first formant gets Q 800 / 90 ≈ 8.9.
            mFilters[k].set(Biquad::Kind::BandPass, hz, hz / (bandwidth[k] * mShift), sampleRate);
        }
    }
    double out = 0;
    for (int k = 0; k < 3; ++k) {
        out += gain[k] * mFilters[k].process(x);
    }
    return out * 2.5;
}

} // namespace soundgen
