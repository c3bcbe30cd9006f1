#pragma once

#include "soundgen/Noise.h"

#include <cmath>
#include <cstdint>

namespace soundgen {

// One band-limited oscillator (polyBLEP edges), driven by a frequency that may change every sample.
class Oscillator {
public:
    enum class Wave { Sine, Triangle, Saw, Pulse, Glottal, Noise };

    Oscillator(Wave wave, double pulseWidth, std::uint32_t seed, double phase = 0.0)
        : mWave(wave), mWidth(pulseWidth), mPhase(phase), mNoise(seed) {
        // The integrator starts on the triangle's own value at this phase, so the wave swings about
        // zero from the first cycle instead of drifting down from a positive start.
        double p = phase - std::floor(phase);
        mTriangle = p < 0.5 ? -1.0 + 4.0 * p : 3.0 - 4.0 * p;
    }

    double next(double frequency, double sampleRate) {
        const double pi = 3.14159265358979323846;
        double dt = std::fmin(std::fabs(frequency) / sampleRate, 0.5);
        double p = mPhase;
        double out = 0.0;
        switch (mWave) {
        case Wave::Sine:
            out = std::sin(2.0 * pi * p);
            break;
        case Wave::Saw:
            out = 2.0 * p - 1.0 - blep(p, dt);
            break;
        case Wave::Pulse: {
            double q = p + (1.0 - mWidth);
            q -= std::floor(q);
            // Less the wave's mean, so that a narrow pulse swings about zero.
            out = (p < mWidth ? 1.0 : -1.0) + blep(p, dt) - blep(q, dt) - (2.0 * mWidth - 1.0);
            break;
        }
        case Wave::Glottal: {
            // The slope of a vocal fold's air flow (a smooth opening over 40 % of the cycle, a quicker
            // closing over 16 %, then shut): a voice-like source whose harmonics fall off as a throat's do.
            const double open = 0.4, close = 0.16;
            if (p < open) {
                out = 0.5 * pi / open * std::sin(pi * p / open);
            } else if (p < open + close) {
                out = -0.5 * pi / close * std::sin(0.5 * pi * (p - open) / close);
            }
            out *= 0.16;
            break;
        }
        case Wave::Triangle: {
            // Integrated band-limited square.
            double q = p + 0.5;
            q -= std::floor(q);
            double square = (p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(q, dt);
            mTriangle = dt * square * 4.0 + (1.0 - dt * 0.05) * mTriangle;
            out = mTriangle;
            break;
        }
        case Wave::Noise:
            // Sample-and-hold noise: its pitch sets how often a new value is drawn.
            if (p + dt >= 1.0 || frequency <= 0.0 || frequency >= sampleRate * 0.5) {
                mHeld = mNoise.next();
            }
            out = mHeld;
            break;
        }
        mPhase += dt;
        mPhase -= std::floor(mPhase);
        return out;
    }

private:
    static double blep(double t, double dt) {
        if (dt <= 0.0) {
            return 0.0;
        }
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    Wave mWave;
    double mWidth;
    double mPhase;
    double mTriangle = 0.0;
    double mHeld = 0.0;
    Noise mNoise;
};

} // namespace soundgen
