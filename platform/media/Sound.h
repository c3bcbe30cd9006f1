#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/media/SoundTransform.h"

namespace platform {
class ByteArray;
}

namespace platform::media {

class SoundChannel;

// A decoded sound (MP3, WAV or OGG), ready to play any number of times at once.
class Sound : public events::NativeEventDispatcher, public Object {
 public:
  Sound();
  ~Sound() override;

  // Decodes `length` bytes of `bytes` from its position. Throws IOError for data that is no sound
  // (a silent machine without an audio device decodes nothing and does not throw).
  void loadCompressedDataFromByteArray(const ByteArray& bytes, std::uint32_t length);
  // Milliseconds of sound; 0 before decoding.
  double length() const;
  bool decoded() const;

  // Starts playing `startTime` ms into the sound, repeating it `loops` more times (the repeats
  // start from the same position). Null when the sound is empty or every voice is busy.
  std::shared_ptr<SoundChannel> play(double startTime = 0, int loops = 0, const SoundTransform* transform = nullptr);

  std::string className() const override { return "platform.media::Sound"; }

 private:
  struct Chunk;
  std::shared_ptr<Chunk> mChunk;
};

}  // namespace platform::media
