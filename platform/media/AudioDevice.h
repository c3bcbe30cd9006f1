#pragma once
#include <string>

namespace platform::media {

// The mixer behind every sound: opened on first use with VOICES voices. When no
// audio device can be opened (a machine without sound), sounds decode to nothing and play silently.
class AudioDevice {
 public:
  static constexpr int VOICES = 32;
  static constexpr int FREQUENCY = 44100;

  // Opens the device when it is not open; true when it is usable.
  static bool open();
  // SDL's reason why the device could not be opened; empty until an open failed.
  static const std::string& failure();
  static bool isOpen();
  // Stops every sound and closes the device.
  static void close();
  // How many voices are busy with a sound.
  static int voicesPlaying();
  // The format that decoded sounds are converted to: samples per second, channels, bytes per sample.
  static int frequency();
  static int channels();
  static int bytesPerSample();
};

}  // namespace platform::media
