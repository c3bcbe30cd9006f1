/*
 * Renders a recipe into one mono buffer whose size comes from the recipe length. render expands
 * each layer into its repeats; each repeat gets a shifted start, a scaled level, an offset seed
 * and a transposed pitch curve. renderLayer then adds each repeat into the shared buffer. After
 * every layer is mixed, render applies a feedback echo to the whole mix and then a 20 Hz high
 * pass. renderLayer runs a per-sample chain: pitch modulation, oscillator, breath noise, formants,
 * filter stages, ring modulation, drive, and amplitude with tremolo. Samples falling outside the
 * buffer are skipped, so sound past the recipe length is cut off.
 */
#include "soundgen/SoundRenderer.h"

#include "soundgen/Biquad.h"
#include "soundgen/FormantBank.h"
#include "soundgen/Noise.h"
#include "soundgen/Oscillator.h"

#include <cmath>
#include <memory>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Biquad::Kind toBiquad(FilterStage::Kind kind) {
    switch (kind) {
    case FilterStage::Kind::LowPass: return Biquad::Kind::LowPass;
    case FilterStage::Kind::HighPass: return Biquad::Kind::HighPass;
    case FilterStage::Kind::BandPass: return Biquad::Kind::BandPass;
    }
    // Reached only for an enum value outside the three listed cases.
    return Biquad::Kind::LowPass;
}

} // namespace

std::vector<double> SoundRenderer::render(const SoundRecipe& recipe, double sampleRate) {
    // 0.5 s at 44100 Hz gives 22050 samples, all starting at silence.
    std::vector<double> out(static_cast<std::size_t>(std::ceil(recipe.length * sampleRate)), 0.0);
    for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
        const SoundLayer& layer = recipe.layers[i];
        for (int r = 0; r < layer.repeat; ++r) {
            SoundLayer copy = layer;
            copy.start = layer.start + r * layer.interval;
            copy.level = layer.level * std::pow(layer.repeatGain, r);
            // Each repeat gets its own seed (+101 per repeat), so noise-based layers do not repeat
            // the same samples exactly.
            copy.seed = layer.seed + static_cast<std::uint32_t>(r * 101);
            copy.pitch = Envelope();
            copy.pitch.setGeometric(true);
            // The repeat's pitch offset rides on the layer's own pitch curve.
            double factor = std::pow(2.0, layer.repeatPitch * r / 12.0);
            // The pitch curve is resampled every 1 ms up to the end of the amp envelope, which is
            // as long as the layer sounds. With repeatPitch 12 and r = 2, the factor is 2^(24/12)
            // = 4, two octaves up.
            for (double t = 0; t <= layer.amp.endTime() + 1e-9; t += 0.001) {
                copy.pitch.add(t, layer.pitch.at(t) * factor);
            }
            renderLayer(copy, sampleRate, out);
        }
    }
    if (recipe.echoDelay > 0 && recipe.echoMix > 0) {
        // The delay is truncated to whole samples: 0.25 s at 44100 Hz gives 11025.
        auto delay = static_cast<std::size_t>(recipe.echoDelay * sampleRate);
        std::vector<double> wet(out.size(), 0.0);
        for (std::size_t n = delay; n < out.size(); ++n) {
            // Each wet sample is the dry signal one delay earlier plus the scaled wet signal one
            // delay earlier. The first echo therefore arrives with gain echoMix, the second with
            // echoMix·echoFeedback, and so on. Before the first delay the wet signal stays 0.
            wet[n] = out[n - delay] + recipe.echoFeedback * wet[n - delay];
        }
        for (std::size_t n = 0; n < out.size(); ++n) {
            out[n] += recipe.echoMix * wet[n];
        }
    }
    // A gentle high pass at 20 Hz: whatever a drive or a lopsided wave left off centre swings about zero.
    Biquad dcBlock;
    // The high pass runs last, over the summed and echoed mix.
    dcBlock.set(Biquad::Kind::HighPass, 20.0, 0.7071, sampleRate);
    for (double& v : out) {
        v = dcBlock.process(v);
    }
    return out;
}

void SoundRenderer::renderLayer(const SoundLayer& layer, double sampleRate, std::vector<double>& out) {
    // Oscillator noise, jitter and breath use three differently derived seeds. They are separate
    // streams, but each is reproducible from the layer seed.
    Oscillator osc(layer.wave, layer.pulseWidth, layer.seed);
    Noise wander(layer.seed * 31u + 7u);
    Noise air(layer.seed * 131u + 3u);
    // One filter per FilterStage, matched by index.
    std::vector<Biquad> filters(layer.filters.size());
    std::unique_ptr<FormantBank> formants;
    if (!layer.vowels.empty()) {
        formants = std::make_unique<FormantBank>(layer.vowels, layer.formantShift);
    }
    const double duration = layer.amp.endTime();
    // Start is rounded to a sample index and duration is the amp envelope's end time. A negative
    // start is allowed, because the samples before index 0 are skipped below.
    const auto first = static_cast<long>(std::lround(layer.start * sampleRate));
    const auto count = static_cast<long>(std::ceil(duration * sampleRate));
    double fmPhase = 0, jitterValue = 0, jitterTarget = 0;
    for (long n = 0; n < count; ++n) {
        long at = first + n;
        if (at < 0 || at >= static_cast<long>(out.size())) {
            continue;
        }
        // t counts from the layer's own start, so every envelope is read in layer-local time.
        double t = static_cast<double>(n) / sampleRate;
        // Filter and formant coefficients are recomputed every 16 samples (about 2756 times a
        // second at 44100 Hz), including at n = 0.
        bool retune = (n % 16) == 0;
        double freq = layer.pitch.at(t);
        if (layer.vibratoDepth > 0 && t >= layer.vibratoDelay) {
            // Vibrato fades in over 80 ms after its delay. At full depth 0.5 and a sine peak,
            // frequency is multiplied by 2^(0.5/12), about 1.029.
            double ramp = std::fmin(1.0, (t - layer.vibratoDelay) / 0.08);
            freq *= std::pow(2.0, ramp * layer.vibratoDepth * std::sin(2 * kPi * layer.vibratoRate * t) / 12.0);
        }
        if (layer.jitter > 0) {
            // A new target is drawn every sampleRate/40 samples (1102 at 44100 Hz). The value then
            // eases 0.2 % of the remaining gap per sample toward it, giving a slow wander.
            if (n % static_cast<long>(sampleRate / 40) == 0) {
                jitterTarget = wander.next() * layer.jitter;
            }
            jitterValue += (jitterTarget - jitterValue) * 0.002;
            freq *= std::pow(2.0, jitterValue / 12.0);
        }
        if (layer.fmRatio > 0) {
            // The modulator follows the carrier after vibrato and jitter. The frequency deviation
            // is index × modulator frequency, and the modulator phase is accumulated in radians.
            double mod = freq * layer.fmRatio;
            freq += layer.fmIndex.at(t) * mod * std::sin(fmPhase);
            fmPhase += 2 * kPi * mod / sampleRate;
        }
        double x = osc.next(freq, sampleRate);
        if (layer.breath > 0) {
            x += layer.breath * air.next();
        }
        if (formants) {
            x = formants->process(x, t, sampleRate, retune);
        }
        for (std::size_t k = 0; k < filters.size(); ++k) {
            if (retune) {
                filters[k].set(toBiquad(layer.filters[k].kind), layer.filters[k].cutoff.at(t), layer.filters[k].q, sampleRate);
            }
            x = filters[k].process(x);
        }
        if (layer.ring > 0) {
            x *= std::sin(2 * kPi * layer.ring * t);
        }
        if (layer.drive > 0) {
            // Dividing by tanh(1 + drive) keeps an input of 1 at 1. With drive 3, an input of 0.5
            // gives tanh(2)/tanh(4), about 0.965.
            x = std::tanh(x * (1 + layer.drive)) / std::tanh(1 + layer.drive);
        }
        double a = layer.amp.at(t);
        if (layer.tremoloDepth > 0) {
            // Gain dips from 1 down to 1 − depth once per tremolo cycle: depth 0.4 swings it
            // between 0.6 and 1.
            a *= 1.0 - layer.tremoloDepth * 0.5 * (1.0 - std::cos(2 * kPi * layer.tremoloRate * t));
        }
        // Layers and repeats add into the buffer, with no limiting at this stage.
        out[static_cast<std::size_t>(at)] += x * a * layer.level;
    }
}

} // namespace soundgen
