/*
 * Holds the single mixer's open state and obtained format. open tries only once: a failure is
 * stored with SDL's reason, so later calls return false at once. close halts every voice before
 * shutting the mixer, so no voice is left playing samples.
 */
#include "platform/media/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/Log.h"
#include "platform/media/SoundChannel.h"

namespace platform::media {

namespace {
struct State {
  bool open = false;
  bool failed = false;
  std::string failure;
  int frequency = AudioDevice::FREQUENCY;
  int channels = 2;
  int bytesPerSample = 2;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

bool AudioDevice::open() {
  State& s = state();
  if (s.open) return true;
  if (s.failed) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    s.failure = *Mix_GetError() ? Mix_GetError() : "SDL gave no reason";
    trace("[Audio] No audio device: " + s.failure);
    s.failed = true;
    return false;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  Mix_AllocateChannels(VOICES);
  Uint16 format = 0;
  // The device may grant another rate or width than asked for. The stored values are what was
  // obtained, and Sound sizes offsets with them; a 16-bit format gives 2 bytes per sample.
  Mix_QuerySpec(&s.frequency, &format, &s.channels);
  s.bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  s.open = true;
  return true;
}

const std::string& AudioDevice::failure() { return state().failure; }

bool AudioDevice::isOpen() { return state().open; }

void AudioDevice::close() {
  State& s = state();
  if (!s.open) return;
  SoundChannel::haltAll();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

int AudioDevice::voicesPlaying() { return state().open ? Mix_Playing(-1) : 0; }

int AudioDevice::frequency() { return state().frequency; }
int AudioDevice::channels() { return state().channels; }
int AudioDevice::bytesPerSample() { return state().bytesPerSample; }

}  // namespace platform::media
