/*
 * Exercises sound decoding, playback with a start offset, loops and a volume transform, the voice
 * count, and how long a voice lives, all from a WAV built in memory. Tests that need real output
 * skip when no audio device opens. The capture fixture instead renders the mixer in fixed steps
 * through AudioCapture, so the frames a voice produced can be counted without waiting on a clock.
 * The tests call pollFinished before they check that a voice has ended or a completion listener
 * has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/media/AudioCapture.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

using platform::ByteArray;
using platform::media::AudioCapture;
using platform::media::AudioDevice;
using platform::media::Sound;

namespace {

// A mono 16-bit WAV of `ms` milliseconds of a quiet tone.
ByteArray wav(int ms) {
  // Integer arithmetic gives 22050 * ms / 1000 frames, so 100 ms yields 2205 and 500 ms yields
  // 11025.
  const int rate = 22050;
  const int samples = rate * ms / 1000;
  ByteArray b;
  b.setEndian(platform::Endian::LittleEndian);
  b.writeUTFBytes("RIFF");
  // The RIFF size counts the 36 header bytes that follow this field plus two bytes for each 16-bit
  // mono sample.
  b.writeUnsignedInt(36 + samples * 2);
  b.writeUTFBytes("WAVEfmt ");
  // The fmt chunk is 16 bytes: PCM format 1, one channel, the sample rate, a byte rate of rate *
  // 2, a block align of 2 for one 16-bit channel, then 16 bits per sample.
  b.writeUnsignedInt(16);
  b.writeShort(1);
  b.writeShort(1);
  b.writeUnsignedInt(rate);
  b.writeUnsignedInt(rate * 2);
  b.writeShort(2);
  b.writeShort(16);
  b.writeUTFBytes("data");
  b.writeUnsignedInt(samples * 2);
  // An amplitude of 1000 out of 32767 keeps the tone quiet, and the first sample, sin(0), is zero.
  for (int i = 0; i < samples; ++i) b.writeShort(int(1000 * std::sin(i * 0.1)));
  // Rewinds so that a reader starts at the RIFF tag.
  b.setPosition(0);
  return b;
}

TEST(SoundTest, DecodesPlaysWithLoopsAndStartPositionAndStops) {
  if (!AudioDevice::open()) GTEST_SKIP() << "no audio device";
  ByteArray data = wav(500);
  Sound sound;
  sound.loadCompressedDataFromByteArray(data, data.length());
  ASSERT_TRUE(sound.decoded());
  EXPECT_NEAR(sound.length(), 500, 2);

  platform::media::SoundTransform half{0.5, 0};
  // Starts 250 ms into the 500 ms sound, loops twice and plays at half volume, so the position
  // begins at the start offset or later.
  auto channel = sound.play(250, 2, &half);
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->playing());
  EXPECT_GE(channel->position(), 250);
  EXPECT_DOUBLE_EQ(channel->soundTransform().volume, 0.5);
  EXPECT_EQ(sound.play(600), nullptr);  // beyond the end
  channel->stop();
  EXPECT_FALSE(channel->playing());
}

TEST(SoundTest, ManyVoicesPlayAtOnce) {
  if (!AudioDevice::open()) GTEST_SKIP() << "no audio device";
  ByteArray data = wav(300);
  Sound sound;
  sound.loadCompressedDataFromByteArray(data, data.length());
  std::vector<std::shared_ptr<platform::media::SoundChannel>> channels;
  // Asks for exactly VOICES channels, so each one must receive a voice, and no extra channel is
  // requested.
  for (int i = 0; i < AudioDevice::VOICES; ++i) channels.push_back(sound.play());
  for (const auto& c : channels) EXPECT_NE(c, nullptr);
  for (const auto& c : channels) c->stop();
}

TEST(SoundTest, DataThatIsNoSoundThrows) {
  if (!AudioDevice::open()) GTEST_SKIP() << "no audio device";
  ByteArray junk;
  junk.writeUTFBytes("this is not a sound at all");
  Sound sound;
  EXPECT_THROW(sound.loadCompressedDataFromByteArray(junk, junk.length()), platform::IOError);
  EXPECT_FALSE(sound.decoded());
  EXPECT_EQ(sound.play(), nullptr);
}

// The mixer's output taken step by step, so what a voice plays can be heard out without a clock.
class CapturedMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture starts between closing and opening the device, so the device opened here renders
    // into AudioCapture.
    AudioDevice::close();
    AudioCapture::start();
    if (!AudioDevice::open()) GTEST_SKIP() << "no audio device";
  }
  void TearDown() override {
    AudioDevice::close();
    AudioCapture::stop();
  }
  // Sample frames rendered from `from` on, up to the last one that is not silent.
  static std::size_t heardFrames(std::size_t from = 0) {
    const auto& samples = AudioCapture::samples();
    std::size_t last = from;
    // Samples hold two values per frame, hence from * 2 and i / 2. The result is one past the last
    // frame with a nonzero value; for example, a nonzero value at index 8819 gives frame 4410, and
    // the method returns 4410 when from is 0.
    for (std::size_t i = from * 2; i < samples.size(); ++i)
      if (samples[i] != 0) last = i / 2 + 1;
    return last - from;
  }
  static std::shared_ptr<Sound> tone(int ms) {
    ByteArray data = wav(ms);
    auto sound = std::make_shared<Sound>();
    sound->loadCompressedDataFromByteArray(data, data.length());
    return sound;
  }
};

TEST_F(CapturedMixTest, ASoundPlaysToItsEndWithNobodyHoldingItsChannelOrTheSound) {
  auto sound = tone(100);
  EXPECT_NE(sound->play(), nullptr);
  // Dropping the test's only pointer to the sound shows that the mixer keeps the voice playing
  // without any outside owner.
  sound.reset();
  EXPECT_EQ(AudioDevice::voicesPlaying(), 1);
  AudioCapture::advance(150);
  // 100 ms at 22050 Hz is 2205 source frames, and the expected 4410 is twice that, so the captured
  // stream counts 44100 frames per second.
  EXPECT_NEAR(double(heardFrames()), 4410, 4) << "all 100 ms of it";
  platform::media::SoundChannel::pollFinished();
  EXPECT_EQ(AudioDevice::voicesPlaying(), 0);
}

TEST_F(CapturedMixTest, AHolderStillStopsItsSoundAndHearsItEnd) {
  auto sound = tone(100);
  auto stopped = sound->play();
  AudioCapture::advance(20);
  stopped->stop();
  AudioCapture::advance(100);
  // At the 44100 frames per second the capture counts in, 20 ms is 882 frames.
  EXPECT_NEAR(double(heardFrames()), 882, 2) << "20 ms, then silence";
  EXPECT_FALSE(stopped->playing());

  int completions = 0;
  auto held = sound->play();
  held->addEventListener(platform::media::SoundChannel::SOUND_COMPLETE,
                         platform::events::NativeListener([&](platform::events::NativeEvent&) { ++completions; }));
  AudioCapture::advance(50);
  platform::media::SoundChannel::pollFinished();
  EXPECT_TRUE(held->playing());
  EXPECT_EQ(completions, 0);
  // After 50 ms the 100 ms tone is still playing; after another 100 ms it has ended and the
  // listener has run exactly once.
  AudioCapture::advance(100);
  platform::media::SoundChannel::pollFinished();
  EXPECT_FALSE(held->playing());
  EXPECT_EQ(completions, 1);
}

}  // namespace
