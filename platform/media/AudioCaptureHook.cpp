// Linked only into the programs that record (the audio_capture_hook library): every program that
// carries this definition opens its audio devices through it.
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/media/AudioCapture.h"

namespace {

// What the device thread gets while the capture renders the mix itself.
void SDLCALL silence(void*, Uint8* stream, int length) { std::memset(stream, 0, std::size_t(length)); }

using OpenDevice = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);

}  // namespace

// The mixer opens its device itself and keeps its mixing function private: while a capture is armed,
// this stands in for SDL's function, hands the device a silent callback and keeps the mixer's for
// AudioCapture::advance. Otherwise it passes the call on unchanged.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  using platform::media::AudioCapture;
  static const auto real = reinterpret_cast<OpenDevice>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  if (!real) {
    SDL_SetError("SDL_OpenAudioDevice not found");
    return 0;
  }
  if (!AudioCapture::active() || iscapture || !desired || !desired->callback)
    return real(device, iscapture, desired, obtained, allowed_changes);
  SDL_AudioSpec spec = *desired;
  spec.freq = AudioCapture::FREQUENCY;
  spec.format = AUDIO_S16SYS;
  spec.channels = AudioCapture::CHANNELS;
  spec.callback = silence;
  spec.userdata = nullptr;
  // No changes allowed: SDL converts for the device, and the mixer renders exactly this format.
  const SDL_AudioDeviceID id = real(device, 0, &spec, obtained, 0);
  if (id == 0) return 0;
  AudioCapture::takeMixer(id, desired->callback, desired->userdata);
  if (obtained) {
    obtained->callback = desired->callback;
    obtained->userdata = desired->userdata;
  }
  return id;
}
