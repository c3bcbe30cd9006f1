/*
 * Keeps one sound manager that plays effects through a shared transform and one looping music
 * channel that follows three flags: focus, pause and the music switch. Every change to them goes
 * through updateSettings. While focus is lost, play is paused or music is off, it only stops the
 * channel. Otherwise it restarts the music from its beginning, or fetches it first if it was never
 * loaded. The effect switch is checked only in play.
 */
#include "game/framework/ZuSoundManager.h"

#include "game/framework/ZuResourceManager.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

namespace game {

namespace {
std::unique_ptr<ZuSoundManager>& instance() {
  static std::unique_ptr<ZuSoundManager> value;
  return value;
}
}  // namespace

// The desktop mixer has no "ambient" mode to choose: game sounds mix with other applications anyway.
ZuSoundManager& ZuSoundManager::getInstance() {
  if (!instance()) instance() = std::make_unique<ZuSoundManager>();
  return *instance();
}

// Replacing the instance destroys the old one, whose destructor stops its music.
void ZuSoundManager::reset() { instance() = std::make_unique<ZuSoundManager>(); }

ZuSoundManager::~ZuSoundManager() {
  if (musicChannel) musicChannel->stop();
}

std::shared_ptr<platform::media::SoundChannel> ZuSoundManager::play(const std::string& name, double volume) {
  if (!soundEnabled) return nullptr;
  // The transform is shared with the music; each effect overwrites its volume, and startMusic sets
  // it back before the music starts.
  cachedTransform.volume = volume;
  auto sound = ZuResourceManager::getInstance().getSound(name);
  if (!sound) return nullptr;
  return sound->play(0, 0, &cachedTransform);
}

void ZuSoundManager::playMusic() {
  if (!musicEnabled) return;
  cachedTransform.volume = MUSIC_VOLUME;
  if (music) return;
  music = ZuResourceManager::getInstance().getSound("music");
  // Music that arrives while the game is in the background or under an advertisement waits for
  // updateSettings to start it.
  if (music && !musicMustBeSilent()) startMusic();
}

void ZuSoundManager::startMusic() {
  cachedTransform.volume = MUSIC_VOLUME;
  musicChannel = music->play(0, MUSIC_LOOPS, &cachedTransform);
}

void ZuSoundManager::updateSettings() {
  // onFocus and setMusicEnabled have no guard against repeats, so each call while music may play
  // restarts it from the beginning.
  if (musicMustBeSilent()) {
    if (music && musicChannel) musicChannel->stop();
    return;
  }
  if (music) {
    if (musicChannel) musicChannel->stop();
    startMusic();
  } else {
    playMusic();
  }
}

void ZuSoundManager::onLostFocus() {
  focused = false;
  updateSettings();
}

void ZuSoundManager::onFocus() {
  focused = true;
  updateSettings();
}

void ZuSoundManager::onPause() {
  if (paused) return;
  paused = true;
  updateSettings();
}

void ZuSoundManager::onResume() {
  if (!paused) return;
  paused = false;
  updateSettings();
}

void ZuSoundManager::setMusicEnabled(bool musicEnabled) {
  this->musicEnabled = musicEnabled;
  updateSettings();
}

void ZuSoundManager::toggleMusic() {
  musicEnabled = !musicEnabled;
  updateSettings();
}

}  // namespace game
