#include "soundgen/Mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>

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

// For each frame, the lowest value within `reach` frames either side, the ends joined.
std::vector<double> circularMin(const std::vector<double>& values, long reach) {
    const long n = static_cast<long>(values.size());
    std::vector<double> out(values.size(), 1.0);
    std::deque<long> window; // indexes into the unrolled sequence, their values rising
    auto at = [&](long i) { return values[static_cast<std::size_t>(((i % n) + n) % n)]; };
    for (long i = -reach; i < n + reach; ++i) {
        while (!window.empty() && at(window.back()) >= at(i)) {
            window.pop_back();
        }
        window.push_back(i);
        const long centre = i - reach;
        if (centre < 0) {
            continue;
        }
        while (window.front() < centre - reach) {
            window.pop_front();
        }
        out[static_cast<std::size_t>(centre)] = at(window.front());
    }
    return out;
}

// Scales a loop so that no sample exceeds the ceiling, without the distortion of clipping each sample.
void limitLoop(std::vector<double>& samples, int channels, double sampleRate) {
    const auto frames = samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0) {
        return;
    }
    std::vector<double> needed(frames, 1.0);
    for (std::size_t f = 0; f < frames; ++f) {
        double peak = 0;
        for (int c = 0; c < channels; ++c) {
            peak = std::max(peak, std::fabs(samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]));
        }
        if (peak > Mastering::kCeiling) {
            needed[f] = Mastering::kCeiling / peak;
        }
    }
    const long ahead = std::max(1L, std::lround(0.005 * sampleRate));
    const std::vector<double> held = circularMin(needed, ahead);
    // The gain drops at once and comes back slowly; the second time round starts from where the
    // loop ends, so the join is as smooth as the rest.
    const double back = 1.0 - std::exp(-1.0 / (0.08 * sampleRate));
    std::vector<double> gain(frames, 1.0);
    double g = 1.0;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t f = 0; f < frames; ++f) {
            g = std::min(held[f], g + (1.0 - g) * back);
            gain[f] = g;
        }
    }
    // Averaged over no more than the look-ahead: still at most what every frame in reach needs.
    std::vector<double> sums(frames + 1, 0.0);
    for (std::size_t f = 0; f < frames; ++f) {
        sums[f + 1] = sums[f] + gain[f];
    }
    const auto n = static_cast<long>(frames);
    auto sumTo = [&](long i) { // sum of gain[0, i), i may lie outside the loop
        long wraps = i >= 0 ? i / n : -((-i + n - 1) / n);
        return static_cast<double>(wraps) * sums[frames] + sums[static_cast<std::size_t>(i - wraps * n)];
    };
    for (long f = 0; f < n; ++f) {
        const double average = (sumTo(f + ahead + 1) - sumTo(f - ahead)) / static_cast<double>(2 * ahead + 1);
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(f * channels + c)] *= average;
        }
    }
}

} // namespace

double Mastering::musicTargetDb() {
    return kTargetDb + 10.0 * std::log10(2.0) - kMusicUnderEffectsDb - 20.0 * std::log10(kMusicVolume);
}

void Mastering::levelLoop(std::vector<double>& samples, int channels, double sampleRate, double targetDb) {
    // The limiter takes a little off the level each time; a few rounds bring it to the target.
    for (int round = 0; round < 8; ++round) {
        const double missing = targetDb - shortTermDb(samples, channels, sampleRate);
        if (round > 0 && std::fabs(missing) < 0.05) {
            break;
        }
        const double gain = std::pow(10.0, missing / 20.0);
        for (double& v : samples) {
            v *= gain;
        }
        limitLoop(samples, channels, sampleRate);
    }
}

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
