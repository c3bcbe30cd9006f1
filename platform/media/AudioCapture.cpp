#include "platform/media/AudioCapture.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Errors.h"
#include "platform/media/AudioDevice.h"

namespace platform::media {

namespace {
// stop resets this wholesale, so every default here is the disarmed state.
struct State {
  bool active = false;
  bool taken = false;
  SDL_AudioDeviceID device = 0;
  AudioCapture::MixFunction mix = nullptr;
  void* mixData = nullptr;
  double pendingFrames = 0;
  std::vector<std::int16_t> samples;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

bool AudioCapture::start() {
  if (AudioDevice::isOpen()) return false;
  state().active = true;
  return true;
}

bool AudioCapture::stop() {
  if (AudioDevice::isOpen()) return false;
  state() = State();
  return true;
}

bool AudioCapture::active() { return state().active; }

void AudioCapture::advance(double ms) {
  State& s = state();
  if (!s.active || !(ms > 0)) return;
  // At 44100 Hz, 1 ms is 44.1 frames: over ten 1 ms calls, nine add 44 frames and the tenth adds
  // 45, as the carried tenths add up to a whole frame. The 1e-6 slack keeps an accumulated
  // 44.999999 from losing that frame to rounding.
  s.pendingFrames += ms * FREQUENCY / 1000.0;
  const double whole = std::floor(s.pendingFrames + 1e-6);
  s.pendingFrames = std::max(0.0, s.pendingFrames - whole);
  const std::size_t count = std::size_t(whole) * CHANNELS;
  // Rendered straight onto the end of the recording, which starts as silence.
  const std::size_t at = s.samples.size();
  s.samples.resize(at + count, 0);
  if (s.mix && AudioDevice::isOpen()) {
    SDL_LockAudioDevice(s.device);
    // The lock keeps SDL's device thread out while the mixer's callback renders here. The length
    // is in bytes, two per sample.
    s.mix(s.mixData, reinterpret_cast<std::uint8_t*>(s.samples.data() + at), int(count * sizeof(std::int16_t)));
    SDL_UnlockAudioDevice(s.device);
  }
}

const std::vector<std::int16_t>& AudioCapture::samples() { return state().samples; }

bool AudioCapture::mixerTaken() { return state().taken; }

void AudioCapture::takeMixer(std::uint32_t device, MixFunction mix, void* data) {
  State& s = state();
  s.device = device;
  s.mix = mix;
  s.mixData = data;
  s.taken = true;
}

void AudioCapture::writeWav(const std::string& path) {
  if (state().active && !state().taken)
    throw IllegalOperationError("nothing recorded for " + path +
                                ": the mixer never opened its device through the capture, so its output was not taken");
  const auto& samples = state().samples;
  // A WAV's sizes are 32-bit: past them the file would be broken, so a longer recording is refused.
  if (samples.size() > (std::numeric_limits<std::uint32_t>::max() - 36) / sizeof(std::int16_t))
    throw IOError("Error #2038: File I/O Error. " + path + " (recording too long for a WAV file)", 2038);
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * sizeof(std::int16_t));
  auto u32 = [](std::uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
  };
  auto u16 = [](std::uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
  // The 36 counts the bytes after the RIFF size field and before the samples. Byte rate and block
  // align follow from 2-byte samples.
  const std::string header = "RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(CHANNELS) +
                             u32(FREQUENCY) + u32(FREQUENCY * CHANNELS * 2) + u16(CHANNELS * 2) + u16(16) + "data" +
                             u32(dataBytes);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && std::fwrite(header.data(), 1, header.size(), file) == header.size();
  // The samples are written as they lie in memory: little-endian on every machine the game runs on.
  ok = ok && std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), file) == samples.size();
  // fclose is checked too, since buffered bytes may only fail once they are flushed.
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) throw IOError("Error #2038: File I/O Error. " + path, 2038);
}

}  // namespace platform::media
