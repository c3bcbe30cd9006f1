// soundgen SOURCE_DIR OUT_DIR
// Renders every SOURCE_DIR/*.sound recipe to OUT_DIR/<name>.wav (mono) and SOURCE_DIR/music.score
// to OUT_DIR/music.wav (stereo, a seamless loop), all brought to one loudness.
#include "soundgen/Mastering.h"
#include "soundgen/MusicRenderer.h"
#include "soundgen/MusicScore.h"
#include "soundgen/SoundRecipe.h"
#include "soundgen/SoundRenderer.h"
#include "soundgen/WavFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One rate for rendering, mastering, the WAV headers and the reported durations.
constexpr int kSampleRate = 44100;

void report(const std::string& name, const std::vector<double>& samples, int channels) {
    // Duration is values ÷ channels ÷ rate, so 88200 stereo values report 1.00 s.
    std::printf("%-16s %6.2f s  loudest 200 ms %6.1f dB (K-weighted)  peak %5.1f dBFS\n", name.c_str(),
                static_cast<double>(samples.size()) / channels / kSampleRate,
                soundgen::Mastering::shortTermDb(samples, channels, kSampleRate), soundgen::Mastering::peakDb(samples));
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for any exception, 0 on success.
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    try {
        namespace fs = std::filesystem;
        fs::path source(argv[1]);
        fs::path out(argv[2]);
        fs::create_directories(out);
        std::vector<fs::path> recipes;
        for (const auto& entry : fs::directory_iterator(source)) {
            if (entry.path().extension() == ".sound") {
                recipes.push_back(entry.path());
            }
        }
        // Sorting fixes the render and report order whatever order the directory listing returns.
        std::sort(recipes.begin(), recipes.end());
        for (const auto& path : recipes) {
            auto recipe = soundgen::SoundRecipe::load(path.string());
            auto samples = soundgen::SoundRenderer::render(recipe, kSampleRate);
            // Each sound's loudness target is the common target shifted by the recipe's own
            // loudness in dB. Levelling runs before the edge fade.
            soundgen::Mastering::level(samples, 1, kSampleRate, soundgen::Mastering::kTargetDb + recipe.loudness);
            soundgen::Mastering::fadeEdges(samples, 1, kSampleRate, 0.001, 0.01);
            // Output files are named after the recipe file's stem, so a.sound becomes a.wav.
            soundgen::WavFile::write((out / (recipe.name + ".wav")).string(), samples, 1, kSampleRate);
            report(recipe.name, samples, 1);
        }
        fs::path scorePath = source / "music.score";
        // The music score is optional. Without it, only the sound effects are produced.
        if (fs::exists(scorePath)) {
            auto score = soundgen::MusicScore::load(scorePath.string());
            auto samples = soundgen::MusicRenderer::render(score, kSampleRate);
            // Music is levelled as a loop and gets no edge fade.
            soundgen::Mastering::levelLoop(samples, 2, kSampleRate, soundgen::Mastering::musicTargetDb());
            soundgen::WavFile::write((out / "music.wav").string(), samples, 2, kSampleRate);
            report("music", samples, 2);
        }
    } catch (const std::exception& e) {
        // Any load, render or write error stops the whole run at the first failing file.
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
