#pragma once
#include <memory>
#include <string>

#include "platform/media/SoundTransform.h"

namespace platform::media {
class Sound;
class SoundChannel;
}  // namespace platform::media

namespace game {

// Sound effects by key and the one looping music track. The music plays only while the application
// has the focus, the music switch is on and no advertisement has paused it; whenever it may play
// again it restarts from its beginning. Sounds come from the resource manager.
class ZuSoundManager {
 public:
  static constexpr double MUSIC_VOLUME = 0.16;
  static constexpr int MUSIC_LOOPS = 2147483647;

  static ZuSoundManager& getInstance();
  // A fresh instance (switches on, focused, nothing playing), for tests.
  static void reset();

  ZuSoundManager() = default;
  ~ZuSoundManager();

  // Starts the effect once when sound is on and the key names a loaded sound; returns its channel
  // (null when nothing started). Effects are not tracked: they overlap and run to their end.
  std::shared_ptr<platform::media::SoundChannel> play(const std::string& name, double volume = 1);
  // Fetches the music on the first call that finds it loaded and starts it when it may play.
  void playMusic();
  void updateSettings();

  void onLostFocus();
  void onFocus();
  void onPause();
  void onResume();

  void setSoundEnabled(bool soundEnabled) { this->soundEnabled = soundEnabled; }
  void setMusicEnabled(bool musicEnabled);
  bool isSoundEnabled() const { return soundEnabled; }
  bool isMusicEnabled() const { return musicEnabled; }
  void toggleSound() { soundEnabled = !soundEnabled; }
  void toggleMusic();

  bool isFocused() const { return focused; }
  bool isPaused() const { return paused; }
  // The channel of the running (or last) music; null before it first started.
  const std::shared_ptr<platform::media::SoundChannel>& getMusicChannel() const { return musicChannel; }

 private:
  bool musicMustBeSilent() const { return !focused || !musicEnabled || paused; }
  void startMusic();

  bool focused = true;
  bool soundEnabled = true;
  bool musicEnabled = true;
  bool paused = false;
  platform::media::SoundTransform cachedTransform;
  std::shared_ptr<platform::media::SoundChannel> musicChannel;
  std::shared_ptr<platform::media::Sound> music;
};

}  // namespace game
