#pragma once

namespace platform::media {

// Volume (0 to 1) and stereo pan (-1 left to 1 right) of a playing sound.
struct SoundTransform {
  double volume = 1.0;
  double pan = 0.0;
};

}  // namespace platform::media
