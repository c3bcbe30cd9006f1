#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::media {

// Takes the mixer's output in step with a fixed clock instead of the sound card's pace. Started before
// the mixer opens, it hands the device silence and renders the mix only when advanced, so the same
// run gives the same samples on any machine, however loaded. For headless runs that listen.
// The mixer's output is taken by a stand-in for SDL's device opener that only the programs which
// record carry (the audio_capture_hook library); without it a capture hears nothing and says so.
class AudioCapture {
 public:
  static constexpr int FREQUENCY = 44100;
  static constexpr int CHANNELS = 2;
  using MixFunction = void (*)(void* data, std::uint8_t* stream, int length);

  // Arms the capture; false when the mixer is already open (its output can no longer be taken).
  static bool start();
  // Disarms and forgets what was rendered; false while the mixer is open (tests close it first).
  static bool stop();
  static bool active();
  // Renders `ms` more of the mix; silence until the mixer opens. Fractions of a frame carry over.
  static void advance(double ms);
  // What was rendered: interleaved 16-bit stereo at FREQUENCY.
  static const std::vector<std::int16_t>& samples();
  // Writes what was rendered as a 16-bit PCM WAV file; throws IOError when it cannot, and
  // IllegalOperationError, writing nothing, when the mixer's output was never taken (a silent file
  // would pass for a recording).
  static void writeWav(const std::string& path);

  // Since the capture was armed, the mixer opened its device through the stand-in, which took its
  // mixing function.
  static bool mixerTaken();
  // For the stand-in: the device it opened for the mixer, and the mixer's own function.
  static void takeMixer(std::uint32_t device, MixFunction mix, void* data);
};

}  // namespace platform::media
