/*
 * Computes direct-form-I second-order filter coefficients and runs the filter one sample at a
 * time. set may be called between process calls: it replaces the five coefficients but keeps the
 * four history values, so a swept filter carries on without a reset.
 */
#pragma once

#include <cmath>

namespace soundgen {

// Second-order filter (the usual audio-cookbook forms), re-tuned on the fly for sweeps.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    void set(Kind kind, double frequency, double q, double sampleRate) {
        const double pi = 3.14159265358979323846;
        // The frequency is clamped to between 10 Hz and 0.45 of the sample rate, keeping w below
        // pi; for example, 30000 Hz at 48000 becomes 21600.
        double f = std::fmin(frequency, sampleRate * 0.45);
        f = std::fmax(f, 10.0);
        double w = 2.0 * pi * f / sampleRate;
        double cw = std::cos(w);
        // A q below 0.05 is raised to 0.05, which keeps alpha bounded.
        double alpha = std::sin(w) / (2.0 * std::fmax(q, 0.05));
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
        case Kind::LowPass:
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
            break;
        case Kind::HighPass:
            b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
            break;
        case Kind::BandPass: // peak gain 1 at the centre
            b0 = alpha; b1 = 0; b2 = -alpha;
            break;
        }
        double a0 = 1 + alpha;
        mB0 = b0 / a0; mB1 = b1 / a0; mB2 = b2 / a0;
        mA1 = -2 * cw / a0; mA2 = (1 - alpha) / a0;
    }

    double process(double x) {
        double y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
        mX2 = mX1; mX1 = x;
        mY2 = mY1; mY1 = y;
        return y;
    }

private:
    // Until set is called, these defaults pass the input straight through (y = x).
    double mB0 = 1, mB1 = 0, mB2 = 0, mA1 = 0, mA2 = 0;
    double mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

} // namespace soundgen
