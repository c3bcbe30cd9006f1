/*
 * Parses a line-based recipe file into a SoundRecipe. Each line loses everything after '#', its
 * first word picks a setting, and the rest of the line is read as that setting's values. The keys
 * "length", "loudness" and "echo" set the whole sound. "layer" appends a new SoundLayer, and every
 * later layer key fills the newest one. Errors throw runtime_error carrying the path, the line
 * number and the raw text. After the last line, the recipe must hold at least one layer, and every
 * layer must have an amp envelope.
 */
#include "soundgen/SoundRecipe.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace soundgen {

namespace {

// Decibels to a linear factor: 0 dB gives 1, -6 dB gives about 0.501, +20 dB gives 10.
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Reads time/value pairs until extraction fails and needs at least one pair. If a lone time has no
// value at the end of the line, it is dropped without an error, because the failed read stops at
// end of input.
Envelope readEnvelope(std::istringstream& in, const std::string& line, bool geometric) {
    Envelope e;
    e.setGeometric(geometric);
    double t = 0, v = 0;
    int count = 0;
    // The loop stops at the first token that is not a number. The caller's fail-but-not-eof check
    // then tells a clean end of line from stray text.
    while (in >> t >> v) {
        e.add(t, v);
        ++count;
    }
    if (count == 0) {
        throw std::runtime_error("expected time value pairs: " + line);
    }
    return e;
}

// "square" is the same wave as "pulse". The caller treats a pulse width of 0.5 as the default.
Oscillator::Wave readWave(const std::string& name, const std::string& line) {
    if (name == "sine") return Oscillator::Wave::Sine;
    if (name == "triangle") return Oscillator::Wave::Triangle;
    if (name == "saw") return Oscillator::Wave::Saw;
    if (name == "pulse" || name == "square") return Oscillator::Wave::Pulse;
    if (name == "noise") return Oscillator::Wave::Noise;
    if (name == "glottal") return Oscillator::Wave::Glottal;
    throw std::runtime_error("unknown wave: " + line);
}

} // namespace

SoundRecipe SoundRecipe::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    SoundRecipe recipe;
    // The file stem becomes the name, and main uses it for the output file: "dir/jump.sound"
    // becomes "jump".
    recipe.name = std::filesystem::path(path).stem().string();
    SoundLayer* layer = nullptr;
    std::string raw;
    int lineNumber = 0;
    while (std::getline(file, raw)) {
        ++lineNumber;
        // A line with only a comment or only blanks has no key, so the check below skips it.
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) {
            continue;
        }
        // Built only for error messages, so every error points at the offending source line.
        std::string where = path + ":" + std::to_string(lineNumber) + ": " + raw;
        if (key == "length") { in >> recipe.length; continue; }
        if (key == "loudness") { in >> recipe.loudness; continue; }
        if (key == "echo") { in >> recipe.echoDelay >> recipe.echoFeedback >> recipe.echoMix; continue; }
        if (key == "layer") {
            recipe.layers.emplace_back();
            // emplace_back may reallocate, but the pointer is taken again right after. It
            // therefore always refers to the current last layer.
            layer = &recipe.layers.back();
            // Default seeds differ per layer (7919, 15838, ...). A later "seed" line for the same
            // layer overwrites them.
            layer->seed = static_cast<std::uint32_t>(recipe.layers.size() * 7919u);
            continue;
        }
        if (layer == nullptr) {
            throw std::runtime_error("'" + key + "' before the first layer: " + where);
        }
        if (key == "wave") {
            std::string name;
            in >> name;
            layer->wave = readWave(name, where);
            if (layer->wave == Oscillator::Wave::Pulse) {
                double width = 0.5;
                // The width is optional. If it is missing, the read fails at end of line and
                // pulseWidth keeps its default of 0.5.
                if (in >> width) layer->pulseWidth = width;
            }
        } else if (key == "seed") { in >> layer->seed; }
        else if (key == "start") { in >> layer->start; }
        else if (key == "repeat") { in >> layer->repeat >> layer->interval; double p = 0, g = 1; if (in >> p) { layer->repeatPitch = p; if (in >> g) layer->repeatGain = g; } }
        else if (key == "pitch") { layer->pitch = readEnvelope(in, where, true); }
        else if (key == "amp") { layer->amp = readEnvelope(in, where, false); }
        else if (key == "vibrato") { in >> layer->vibratoRate >> layer->vibratoDepth; double d = 0; if (in >> d) layer->vibratoDelay = d; }
        else if (key == "jitter") { in >> layer->jitter; }
        else if (key == "tremolo") { in >> layer->tremoloRate >> layer->tremoloDepth; }
        else if (key == "fm") { in >> layer->fmRatio; layer->fmIndex = readEnvelope(in, where, false); }
        else if (key == "ring") { in >> layer->ring; }
        else if (key == "drive") { in >> layer->drive; }
        else if (key == "breath") { in >> layer->breath; }
        else if (key == "level") { double db = 0; in >> db; layer->level = dbToGain(db); }
        else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
            // The line is read as the filter's q first, then its cutoff curve in Hz.
            FilterStage stage;
            stage.kind = key == "lowpass" ? FilterStage::Kind::LowPass
                       : key == "highpass" ? FilterStage::Kind::HighPass : FilterStage::Kind::BandPass;
            in >> stage.q;
            // Cutoff is read as a geometric envelope, like pitch.
            stage.cutoff = readEnvelope(in, where, true);
            layer->filters.push_back(stage);
        } else if (key == "vowel") {
            double t = 0;
            std::string v;
            // Pairs such as "0 a 0.3 o" are collected in order until the line runs out.
            while (in >> t >> v) {
                layer->vowels.emplace_back(t, v);
            }
            if (layer->vowels.empty()) throw std::runtime_error("expected time vowel pairs: " + where);
        } else if (key == "formant_shift") { in >> layer->formantShift; }
        else {
            throw std::runtime_error("unknown key: " + where);
        }
        // Failing before end of line means a token did not parse as the expected type. For
        // example, "start abc" fails here, while a bare "start" reaches eof and keeps the default.
        if (in.fail() && !in.eof()) {
            throw std::runtime_error("bad value: " + where);
        }
    }
    if (recipe.layers.empty()) {
        throw std::runtime_error("no layers in " + path);
    }
    for (const auto& l : recipe.layers) {
        if (l.amp.empty()) throw std::runtime_error("a layer without 'amp' in " + path);
    }
    return recipe;
}

} // namespace soundgen
