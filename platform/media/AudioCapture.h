#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::media {

// Takes the mixer's output in step with a fixed clock instead of the sound card's pace. Started before
// the mixer opens, it hands the device silence and renders the mix only when advanced, so the same
// run gives the same samples on any machine, however loaded. For headless runs that listen.
class AudioCapture {
 public:
  static constexpr int FREQUENCY = 44100;
  static constexpr int CHANNELS = 2;

  // Arms the capture; false when the mixer is already open (its output can no longer be taken).
  static bool start();
  // Disarms and forgets what was rendered; false while the mixer is open (tests close it first).
  static bool stop();
  static bool active();
  // Renders `ms` more of the mix; silence until the mixer opens. Fractions of a frame carry over.
  static void advance(double ms);
  // What was rendered: interleaved 16-bit stereo at FREQUENCY.
  static const std::vector<std::int16_t>& samples();
  // Writes what was rendered as a 16-bit PCM WAV file; throws IOError when it cannot.
  static void writeWav(const std::string& path);
};

}  // namespace platform::media
