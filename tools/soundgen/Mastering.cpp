#include "soundgen/Mastering.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// The loudness meter's ear: a high shelf (+4 dB above ~1.7 kHz) and a low cut below ~38 Hz, so
// that a shrill chirp and a deep growl of the same measure sound about equally loud.
class KWeighting {
public:
    explicit KWeighting(double fs) {
        const double pi = 3.14159265358979323846;
        double k = std::tan(pi * 1681.974450955533 / fs);
        double q = 0.7071752369554196;
        double vh = std::pow(10.0, 3.999843853973347 / 20.0);
        double vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1 + k / q + k * k;
        mShelf = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
        k = std::tan(pi * 38.13547087602444 / fs);
        q = 0.5003270373238773;
        a0 = 1 + k / q + k * k;
        mLowCut = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }
    double process(double x) { return mLowCut.process(mShelf.process(x)); }

private:
    struct Stage {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double process(double x) {
            double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            return y;
        }
    };
    Stage mShelf, mLowCut;
};

} // namespace

double Mastering::shortTermDb(const std::vector<double>& samples, int channels, double sampleRate) {
    const auto frames = static_cast<long>(samples.size() / static_cast<std::size_t>(channels));
    // Squared, weighted, summed over channels.
    std::vector<double> power(static_cast<std::size_t>(frames), 0.0);
    for (int c = 0; c < channels; ++c) {
        KWeighting ear(sampleRate);
        for (long f = 0; f < frames; ++f) {
            double v = ear.process(samples[static_cast<std::size_t>(f * channels + c)]);
            power[static_cast<std::size_t>(f)] += v * v;
        }
    }
    const long window = std::max(1L, static_cast<long>(kWindowSeconds * sampleRate));
    const long hop = std::max(1L, static_cast<long>(0.01 * sampleRate));
    double best = 0;
    for (long start = 0;; start += hop) {
        long end = std::min(frames, start + window);
        double sum = 0;
        for (long f = start; f < end; ++f) {
            sum += power[static_cast<std::size_t>(f)];
        }
        best = std::max(best, sum / static_cast<double>(window));
        if (end >= frames) {
            break;
        }
    }
    return best > 0 ? 10.0 * std::log10(best) : -200.0;
}

double Mastering::peakDb(const std::vector<double>& samples) {
    double peak = 0;
    for (double v : samples) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

void Mastering::level(std::vector<double>& samples, int channels, double sampleRate, double targetDb) {
    // Twice: the soft ceiling takes a little off loud sounds, the second pass gives it back.
    for (int pass = 0; pass < 2; ++pass) {
        double gain = std::pow(10.0, (targetDb - shortTermDb(samples, channels, sampleRate)) / 20.0);
        for (double& v : samples) {
            double x = v * gain;
            // Linear below the knee, then a smooth bend towards the ceiling.
            const double knee = 0.6;
            double a = std::fabs(x);
            if (a > knee) {
                a = knee + (kCeiling - knee) * std::tanh((a - knee) / (kCeiling - knee));
            }
            v = std::copysign(a, x);
        }
    }
}

void Mastering::fadeEdges(std::vector<double>& samples, int channels, double sampleRate, double inSeconds, double outSeconds) {
    const auto frames = static_cast<long>(samples.size() / static_cast<std::size_t>(channels));
    const long fadeIn = static_cast<long>(inSeconds * sampleRate);
    const long fadeOut = static_cast<long>(outSeconds * sampleRate);
    for (long f = 0; f < frames; ++f) {
        double g = 1.0;
        if (f < fadeIn) g = std::min(g, static_cast<double>(f) / static_cast<double>(fadeIn));
        if (f >= frames - fadeOut) g = std::min(g, static_cast<double>(frames - 1 - f) / static_cast<double>(fadeOut));
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(f * channels + c)] *= g;
        }
    }
}

} // namespace soundgen
