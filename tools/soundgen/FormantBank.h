#pragma once

#include "soundgen/Biquad.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace soundgen {

// Three resonances that turn a buzzy source into a vowel; the vowel may glide over time.
class FormantBank {
public:
    FormantBank(std::vector<std::pair<double, std::string>> vowels, double shift);

    double process(double x, double t, double sampleRate, bool retune);

private:
    struct Formants {
        std::array<double, 3> frequency;
    };
    static Formants lookup(const std::string& vowel);
    Formants at(double t) const;

    std::vector<std::pair<double, Formants>> mPath;
    double mShift;
    std::array<Biquad, 3> mFilters;
};

} // namespace soundgen
