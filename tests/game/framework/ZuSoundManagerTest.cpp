/*
 * Runs the game's sound manager against the real audio device and the bundled "music" and "coin"
 * sounds. Each test skips when no device opens, moves the fake millisecond clock forward, and
 * resets both the resource and sound singletons, so no state carries over between tests. Sounds
 * are loaded only when a test calls loadSounds, which lets a test call playMusic before loading
 * finishes. The tests cover when music restarts from its beginning, how focus, pause and the music
 * switch combine to hold it back, and when effects get a channel.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"
#include "platform/ByteArray.h"
#include "platform/Clock.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

using game::ZuResourceManager;
using game::ZuSoundManager;
using platform::media::SoundChannel;

namespace {

// Reads the whole file into memory and decodes it as compressed audio, with the byte count passed
// as the length to decode.
std::shared_ptr<platform::media::Sound> bundleSound(const std::string& key) {
  std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/bundle/sound/" + key + ".mp3", std::ios::binary);
  // The extra parentheses around the first iterator keep this from parsing as a function
  // declaration; the braced argument is the end-of-stream iterator.
  platform::ByteArray bytes(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  auto sound = std::make_shared<platform::media::Sound>();
  sound->loadCompressedDataFromByteArray(bytes, bytes.length());
  return sound;
}

// The game's sound manager over the real mixer, with "music" and "coin" from the bundle loaded
// into the resource manager, and the millisecond clock standing still unless moved.
class ZuSoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::media::AudioDevice::open()) GTEST_SKIP() << "no audio device";
    // Time only moves forward: the tweening library's clock lives for the whole process.
    platform::Clock::setFakeTime((platform::Clock::isFake() ? platform::Clock::now() : 0) + 1000);
    ZuResourceManager::reset();
    ZuSoundManager::reset();
  }
  void TearDown() override {
    ZuSoundManager::reset();
    ZuResourceManager::reset();
  }
  void loadSounds() {
    ZuResourceManager::getInstance().assetsManager().addSound("music", bundleSound("music"));
    ZuResourceManager::getInstance().assetsManager().addSound("coin", bundleSound("coin"));
  }
  ZuSoundManager& sounds() { return ZuSoundManager::getInstance(); }
  // Checks for null first, since there is no music channel before anything has played or after
  // music is switched off.
  bool musicPlaying() { return sounds().getMusicChannel() && sounds().getMusicChannel()->playing(); }
};

TEST_F(ZuSoundManagerTest, MusicRestartsFromItsBeginningWhenAllowedAgain) {
  loadSounds();
  sounds().playMusic();
  ASSERT_TRUE(musicPlaying());
  EXPECT_DOUBLE_EQ(sounds().getMusicChannel()->soundTransform().volume, 0.16);

  // Channel position follows the fake clock, so 5000 ms of clock time puts the music 5000 ms in.
  platform::Clock::advanceFakeTime(5000);
  auto first = sounds().getMusicChannel();
  EXPECT_NEAR(first->position(), 5000, 1e-6);
  sounds().onLostFocus();  // "deactivate"
  EXPECT_FALSE(first->playing());
  sounds().onFocus();
  ASSERT_TRUE(musicPlaying());
  // Regaining focus gives a new channel at position 0 instead of resuming the old channel at 5000.
  EXPECT_NEAR(sounds().getMusicChannel()->position(), 0, 1e-6);
  EXPECT_DOUBLE_EQ(sounds().getMusicChannel()->soundTransform().volume, 0.16);

  platform::Clock::advanceFakeTime(3000);
  sounds().toggleMusic();
  EXPECT_FALSE(musicPlaying());
  sounds().toggleMusic();
  ASSERT_TRUE(musicPlaying());
  EXPECT_NEAR(sounds().getMusicChannel()->position(), 0, 1e-6);

  // An effect sets its own volume and leaves the music's alone.
  auto click = sounds().play("coin", 0.5);
  ASSERT_NE(click, nullptr);
  EXPECT_DOUBLE_EQ(click->soundTransform().volume, 0.5);
  EXPECT_DOUBLE_EQ(sounds().getMusicChannel()->soundTransform().volume, 0.16);
}

// onResume with no pause before it keeps the same channel. After a pause, a second onPause changes
// nothing, and the following onResume starts a new channel.
TEST_F(ZuSoundManagerTest, ResumeWithoutPauseKeepsTheRunningMusic) {
  loadSounds();
  sounds().playMusic();
  auto channel = sounds().getMusicChannel();
  sounds().onResume();
  EXPECT_EQ(sounds().getMusicChannel(), channel);
  EXPECT_TRUE(channel->playing());

  sounds().onPause();
  EXPECT_FALSE(channel->playing());
  sounds().onPause();  // no change
  sounds().onResume();
  EXPECT_NE(sounds().getMusicChannel(), channel);
  EXPECT_TRUE(musicPlaying());
}

// A playMusic call while in the background is held back and takes effect on focus. A pause holds
// music back even after focus returns, until onResume.
TEST_F(ZuSoundManagerTest, MusicLoadedWhileInTheBackgroundWaitsForTheFocus) {
  sounds().playMusic();  // loading not finished: nothing to play yet
  EXPECT_EQ(sounds().getMusicChannel(), nullptr);
  sounds().onLostFocus();
  loadSounds();
  sounds().playMusic();  // loading ends while the game is in the background
  EXPECT_FALSE(musicPlaying());
  sounds().onFocus();
  EXPECT_TRUE(musicPlaying());

  sounds().onPause();  // the same under an advertisement
  sounds().onLostFocus();
  sounds().onFocus();
  EXPECT_FALSE(musicPlaying());
  sounds().onResume();
  EXPECT_TRUE(musicPlaying());
}

// Turning the switch back on starts the music without another playMusic call.
TEST_F(ZuSoundManagerTest, MusicSwitchedOffStaysSilentUntilSwitchedOn) {
  sounds().setMusicEnabled(false);  // as a stored profile does before loading
  loadSounds();
  sounds().playMusic();
  EXPECT_EQ(sounds().getMusicChannel(), nullptr);
  sounds().setMusicEnabled(true);
  EXPECT_TRUE(musicPlaying());
}

// Twenty simultaneous effects each get a playing channel and none takes the music's.
TEST_F(ZuSoundManagerTest, TwentyCoinsInOneFrameAllPlay) {
  loadSounds();
  sounds().playMusic();
  std::vector<std::shared_ptr<SoundChannel>> coins;
  for (int i = 0; i < 20; ++i) coins.push_back(sounds().play("coin"));
  for (const auto& coin : coins) {
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->playing());
  }
  EXPECT_TRUE(musicPlaying());
  // Stopped here so the channels do not keep playing past the test.
  for (const auto& coin : coins) coin->stop();
}

// An unknown name returns null even with sound on. toggleSound flips the switch back on after
// setSoundEnabled(false).
TEST_F(ZuSoundManagerTest, EffectsNeedTheSwitchAndALoadedSound) {
  loadSounds();
  EXPECT_EQ(sounds().play("no_such_sound"), nullptr);
  sounds().setSoundEnabled(false);
  EXPECT_EQ(sounds().play("coin"), nullptr);
  sounds().toggleSound();
  EXPECT_NE(sounds().play("coin"), nullptr);
}

}  // namespace
