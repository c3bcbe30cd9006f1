/*
 * Binds channels to mixer voices through three tables indexed by voice: a finished flag set on
 * SDL_mixer's thread, a weak owner, and the samples being played. pollFinished runs from a 20 ms
 * timer while anything is held, and before each play. It clears the flag, drops the samples and
 * sends soundComplete to an owner not already stopped. Since gPlaying, not the channel, keeps the
 * samples, an unheld channel still plays to its end.
 */
#include "platform/media/SoundChannel.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/media/AudioDevice.h"

namespace platform::media {

namespace {
constexpr int kVoices = AudioDevice::VOICES;
// Set from the mixer's thread when a voice ends; read and cleared on the main loop.
std::array<std::atomic<bool>, kVoices> gFinished{};
std::array<std::weak_ptr<SoundChannel>, kVoices> gOwners;
// The samples each voice plays, held until it ends or is halted; released on the main loop only,
// since freeing a chunk takes the mixer's lock.
std::array<std::shared_ptr<void>, kVoices> gPlaying;
std::uint32_t gPollTimer = 0;

void onVoiceFinished(int voice) {
  // Runs on the mixer's thread, so it only sets the atomic flag and leaves everything else to
  // pollFinished.
  if (voice >= 0 && voice < kVoices) gFinished[voice] = true;
}

bool anyVoiceHeld() {
  return std::any_of(gOwners.begin(), gOwners.end(), [](const auto& w) { return !w.expired(); }) ||
         std::any_of(gPlaying.begin(), gPlaying.end(), [](const auto& p) { return p != nullptr; });
}

// Only one timer is pending at a time. It re-arms itself while any voice still has an owner or
// samples, and track starts it again later.
void schedulePoll() {
  if (gPollTimer) return;
  gPollTimer = setTimeout([] {
    gPollTimer = 0;
    SoundChannel::pollFinished();
    if (anyVoiceHeld()) schedulePoll();
  }, 20);
}

void halt(int voice) {
  Mix_HaltChannel(voice);
  // Halting can itself raise the finish flag through the callback. Clearing it afterwards keeps
  // pollFinished from reporting a stopped voice as complete.
  gFinished[voice] = false;
  gPlaying[voice].reset();
}
}  // namespace

SoundChannel::SoundChannel(int voice, std::shared_ptr<void> keepAlive, double startMs)
    : mVoice(voice), mStartMs(startMs), mStartedAt(Clock::now()) {
  Mix_ChannelFinished(onVoiceFinished);
  if (voice >= 0 && voice < kVoices) {
    gFinished[voice] = false;
    gPlaying[voice] = std::move(keepAlive);
  }
}

SoundChannel::~SoundChannel() = default;

void SoundChannel::stop() {
  if (mStopped) return;
  mStopped = true;
  if (AudioDevice::isOpen() && mVoice >= 0 && mVoice < kVoices) {
    auto owner = gOwners[mVoice].lock();
    // The voice may already belong to a newer channel after this one ended. It is halted only when
    // this channel still owns it or nobody does.
    if (!owner || owner.get() == this) {
      gOwners[mVoice].reset();
      halt(mVoice);
    }
  }
}

bool SoundChannel::playing() const {
  return !mStopped && AudioDevice::isOpen() && mVoice >= 0 && mVoice < kVoices && Mix_Playing(mVoice) != 0;
}

double SoundChannel::position() const { return mStartMs + (Clock::now() - mStartedAt); }

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
  mTransform = transform;
  apply();
}

void SoundChannel::apply() {
  if (mStopped || !AudioDevice::isOpen() || mVoice < 0) return;
  double volume = std::clamp(std::isnan(mTransform.volume) ? 0.0 : mTransform.volume, 0.0, 1.0);
  // NaN counts as silent; volume 0.5 becomes 64 of MIX_MAX_VOLUME's 128.
  Mix_Volume(mVoice, int(std::lround(volume * MIX_MAX_VOLUME)));
  double pan = std::clamp(std::isnan(mTransform.pan) ? 0.0 : mTransform.pan, -1.0, 1.0);
  // Panning only lowers one side: pan 0.5 gives left 128 and right 255, and pan -1 gives left 255
  // and right 0.
  Uint8 left = Uint8(std::lround(255 * std::min(1.0, 1.0 - pan)));
  Uint8 right = Uint8(std::lround(255 * std::min(1.0, 1.0 + pan)));
  Mix_SetPanning(mVoice, left, right);
}

void SoundChannel::track(const std::shared_ptr<SoundChannel>& channel) {
  if (channel->mVoice < 0 || channel->mVoice >= kVoices) return;
  gOwners[channel->mVoice] = channel;
  schedulePoll();
}

void SoundChannel::pollFinished() {
  for (int voice = 0; voice < kVoices; ++voice) {
    // exchange reads and clears in one step, so a finish raised meanwhile by the mixer's thread is
    // neither lost nor seen twice.
    if (!gFinished[voice].exchange(false)) continue;
    gPlaying[voice].reset();
    auto owner = gOwners[voice].lock();
    gOwners[voice].reset();
    if (!owner || owner->mStopped) continue;
    owner->mStopped = true;
    events::NativeEvent event(SOUND_COMPLETE);
    owner->dispatchEvent(event);
  }
}

void SoundChannel::haltAll() {
  for (int voice = 0; voice < kVoices; ++voice) {
    if (auto owner = gOwners[voice].lock()) owner->mStopped = true;
    gOwners[voice].reset();
    if (AudioDevice::isOpen()) halt(voice);
    gPlaying[voice].reset();
  }
}

}  // namespace platform::media
