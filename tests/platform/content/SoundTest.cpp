#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

using platform::ByteArray;
using platform::media::AudioDevice;
using platform::media::Sound;

namespace {

// A mono 16-bit WAV of `ms` milliseconds of a quiet tone.
ByteArray wav(int ms) {
  const int rate = 22050;
  const int samples = rate * ms / 1000;
  ByteArray b;
  b.setEndian(platform::Endian::LittleEndian);
  b.writeUTFBytes("RIFF");
  b.writeUnsignedInt(36 + samples * 2);
  b.writeUTFBytes("WAVEfmt ");
  b.writeUnsignedInt(16);
  b.writeShort(1);
  b.writeShort(1);
  b.writeUnsignedInt(rate);
  b.writeUnsignedInt(rate * 2);
  b.writeShort(2);
  b.writeShort(16);
  b.writeUTFBytes("data");
  b.writeUnsignedInt(samples * 2);
  for (int i = 0; i < samples; ++i) b.writeShort(int(1000 * std::sin(i * 0.1)));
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

}  // namespace
