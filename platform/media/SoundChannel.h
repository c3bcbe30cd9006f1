#pragma once
#include <memory>

#include "platform/Object.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/media/SoundTransform.h"

namespace platform::media {

// One playing instance of a sound on a mixer voice. Dispatches "soundComplete" (from the main loop)
// when the sound ends by itself. The voice keeps what it plays alive until the sound ends or is
// stopped: a started sound plays to its end whether or not anyone holds its channel.
class SoundChannel : public events::NativeEventDispatcher, public Object, public std::enable_shared_from_this<SoundChannel> {
 public:
  static constexpr const char* SOUND_COMPLETE = "soundComplete";

  ~SoundChannel() override;
  // Stops the sound; no "soundComplete" follows.
  void stop();
  bool playing() const;
  // Milliseconds since playing began (including the start offset).
  double position() const;
  const SoundTransform& soundTransform() const { return mTransform; }
  void setSoundTransform(const SoundTransform& transform);

  std::string className() const override { return "platform.media::SoundChannel"; }

  // Delivers "soundComplete" for voices that ended and lets go of what they played; the main loop
  // calls it, tests may too.
  static void pollFinished();
  // Halts every voice and lets go of what they played, without "soundComplete"; before the mixer closes.
  static void haltAll();

 private:
  friend class Sound;
  SoundChannel(int voice, std::shared_ptr<void> keepAlive, double startMs);
  void apply();
  static void track(const std::shared_ptr<SoundChannel>& channel);

  int mVoice;
  double mStartMs;
  double mStartedAt;
  SoundTransform mTransform;
  bool mStopped = false;
};

}  // namespace platform::media
