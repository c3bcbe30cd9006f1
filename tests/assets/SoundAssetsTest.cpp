// The generated sounds: one MP3 per sound key of the game, well formed, decodable by the mixer,
// of similar loudness, and a music track that repeats without a gap.
#include "tests/support/DecodedSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using test_support::DecodedSound;

const std::string kSoundDir = std::string(DRIFTON_SOURCE_DIR) + "/bundle/sound/";

// The game's sound keys: its own sounds, then the characters' voices.
const std::vector<std::string> kGameSounds = {"music", "click", "coin", "boost", "buy", "jump", "high_jump", "error", "new_best", "beat_best"};
const std::vector<std::string> kVoices = {
    "duck", "laugh", "zombie", "grunt", "cat_1", "cat_2", "bird_1", "bird_2", "bird_3", "toy",
    "moo", "sheep", "bear", "beep", "fun", "angel", "robot", "yahoo", "spider", "death",
    "snail", "drums", "man", "happy_birthday", "karate", "coffe", "kid", "boom", "monkey", "toilet"};

std::vector<std::string> allKeys() {
    std::vector<std::string> keys = kGameSounds;
    keys.insert(keys.end(), kVoices.begin(), kVoices.end());
    return keys;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the MPEG audio frames of a file (after an optional ID3v2 tag) and answers how many chain
// up to its end, or -1 at the first broken header. Only Layer III at 44.1 kHz is expected.
int countMp3Frames(const std::vector<unsigned char>& data, std::string& why) {
    std::size_t at = 0;
    if (data.size() >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
        at = 10 + ((data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F));
    }
    static const int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    int frames = 0;
    while (at < data.size()) {
        if (data.size() - at == 128 && data[at] == 'T' && data[at + 1] == 'A' && data[at + 2] == 'G') {
            break; // ID3v1 tag at the end
        }
        if (data.size() - at < 4) {
            why = "truncated header at byte " + std::to_string(at);
            return -1;
        }
        const unsigned char* h = &data[at];
        bool sync = h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
        int version = (h[1] >> 3) & 3; // 3 = MPEG-1
        int layer = (h[1] >> 1) & 3;   // 1 = Layer III
        int bitrate = kBitrates[h[2] >> 4];
        int rateIndex = (h[2] >> 2) & 3;
        if (!sync || version != 3 || layer != 1 || bitrate == 0 || rateIndex != 0) {
            why = "no MPEG-1 Layer III 44.1 kHz frame header at byte " + std::to_string(at);
            return -1;
        }
        int padding = (h[2] >> 1) & 1;
        at += static_cast<std::size_t>(144 * bitrate * 1000 / 44100 + padding);
        ++frames;
    }
    if (at > data.size()) {
        why = "last frame cut short";
        return -1;
    }
    return frames;
}

double peakDb(const DecodedSound& s) {
    int peak = 1;
    for (auto v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return 20.0 * std::log10(peak / 32768.0);
}

// RMS of the loudest 200 ms, both channels.
double loudestDb(const DecodedSound& s) {
    const std::size_t window = DecodedSound::kRate / 5 * DecodedSound::kChannels;
    std::vector<double> squares(s.samples.size() + 1, 0.0);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        double v = s.samples[i] / 32768.0;
        squares[i + 1] = squares[i] + v * v;
    }
    double best = 0;
    for (std::size_t i = 0; i + window <= s.samples.size(); i += 2 * 441) {
        best = std::max(best, (squares[i + window] - squares[i]) / static_cast<double>(window));
    }
    if (s.samples.size() < window) best = squares.back() / static_cast<double>(window);
    return 10.0 * std::log10(std::max(best, 1e-12));
}

TEST(SoundAssets, EveryKeyIsAWellFormedMp3) {
    for (const auto& key : allKeys()) {
        auto data = readFile(kSoundDir + key + ".mp3");
        ASSERT_FALSE(data.empty()) << key << ".mp3 is missing";
        std::string why;
        int frames = countMp3Frames(data, why);
        EXPECT_GT(frames, 2) << key << ".mp3: " << why;
    }
}

TEST(SoundAssets, TheFrameWalkRefusesBrokenFiles) {
    auto data = readFile(kSoundDir + "coin.mp3");
    ASSERT_FALSE(data.empty());
    std::string why;
    auto cut = data;
    cut.resize(cut.size() - 7);
    EXPECT_EQ(countMp3Frames(cut, why), -1);
    std::vector<unsigned char> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3'};
    EXPECT_EQ(countMp3Frames(text, why), -1);
}

TEST(SoundAssets, EverySoundDecodesShortAndAtSimilarLoudness) {
    for (const auto& key : allKeys()) {
        if (key == "music") continue;
        DecodedSound s = DecodedSound::load(kSoundDir + key + ".mp3");
        ASSERT_TRUE(s.ok) << key << ": " << s.error;
        EXPECT_GT(s.seconds(), 0.05) << key;
        EXPECT_LT(s.seconds(), 2.0) << key << " is too long for an effect";
        EXPECT_LT(peakDb(s), -0.1) << key << " clips";
        // Levelled alike when made; the band allows for the weighting used there.
        double loud = loudestDb(s);
        EXPECT_GT(loud, -23.0) << key << " is too quiet";
        EXPECT_LT(loud, -10.0) << key << " is too loud";
    }
}

double meanOf(const DecodedSound& s) {
    double sum = 0;
    for (auto v : s.samples) sum += v;
    return s.samples.empty() ? 0.0 : sum / static_cast<double>(s.samples.size()) / 32768.0;
}

// A sound off centre wastes headroom and clicks where it starts and stops. The game plays the music at
// volume 0.16: heard there, it sits clearly under the effects, so that a jump or a coin is heard over it,
// yet not so far that it is lost.
TEST(SoundAssets, EffectsSwingAboutZeroAndTheMusicSitsUnderThem) {
    std::vector<double> effects;
    for (const auto& key : allKeys()) {
        if (key == "music") continue;
        DecodedSound s = DecodedSound::load(kSoundDir + key + ".mp3");
        ASSERT_TRUE(s.ok) << key << ": " << s.error;
        EXPECT_LT(std::fabs(meanOf(s)), 0.005) << key << " is off centre";
        effects.push_back(loudestDb(s));
    }
    std::sort(effects.begin(), effects.end());
    DecodedSound music = DecodedSound::load(kSoundDir + "music.mp3");
    ASSERT_TRUE(music.ok) << music.error;
    const double below = effects[effects.size() / 2] - (loudestDb(music) + 20.0 * std::log10(0.16));
    EXPECT_GT(below, 10.0) << "the music is " << below << " dB under the effects";
    EXPECT_LT(below, 14.0) << "the music is " << below << " dB under the effects";
}

TEST(SoundAssets, MusicDecodesToItsExactLoopAndJoinsWithoutASeam) {
    DecodedSound s = DecodedSound::load(kSoundDir + "music.mp3");
    ASSERT_TRUE(s.ok) << s.error;
    // 32 bars of 4 beats at 128 beats a minute. Encoder delay and padding must not add silence,
    // or every repeat would stutter.
    const std::size_t loopFrames = 60 * DecodedSound::kRate;
    EXPECT_NEAR(static_cast<double>(s.frames()), static_cast<double>(loopFrames), 2.0);
    ASSERT_GT(s.frames(), 1000u);
    // Across the seam the wave moves no more than it typically does from one sample to the next.
    std::vector<int> steps;
    for (std::size_t f = 1; f < s.frames(); ++f) {
        steps.push_back(std::abs(s.samples[2 * f] - s.samples[2 * (f - 1)]));
    }
    std::sort(steps.begin(), steps.end());
    int typical = steps[steps.size() * 99 / 100];
    for (int c = 0; c < DecodedSound::kChannels; ++c) {
        int seam = std::abs(s.samples[c] - s.samples[s.samples.size() - DecodedSound::kChannels + c]);
        EXPECT_LE(seam, typical) << "channel " << c;
    }
    EXPECT_GT(loudestDb(s), -26.0);
    EXPECT_LT(peakDb(s), -0.1);
}

} // namespace
