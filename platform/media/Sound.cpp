/*
 * Decodes a byte range into an SDL_mixer chunk held through a shared pointer, so the chunk
 * outlives the Sound while a voice still plays it. play picks a free voice, optionally through a
 * view starting part way into the samples. It then builds a SoundChannel in pooled memory and
 * registers it with SoundChannel's voice tables. What the voice keeps alive is either the chunk or
 * the view, which itself holds the chunk.
 */
#include "platform/media/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/BlockPool.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/SoundChannel.h"

namespace platform::media {

struct Sound::Chunk {
  Mix_Chunk* chunk = nullptr;
  ~Chunk() {
    if (chunk && AudioDevice::isOpen()) Mix_FreeChunk(chunk);
  }
};

namespace {
// A view into another chunk's samples, for playing from a start position.
struct OffsetChunk {
  std::shared_ptr<void> source;
  Mix_Chunk* chunk = nullptr;
  ~OffsetChunk() {
    if (chunk && AudioDevice::isOpen()) Mix_FreeChunk(chunk);  // QuickLoad chunks do not own their samples
  }
};

double bytesPerMs() {
  return AudioDevice::frequency() * AudioDevice::channels() * AudioDevice::bytesPerSample() / 1000.0;
}
}  // namespace

Sound::Sound() = default;
Sound::~Sound() = default;

void Sound::loadCompressedDataFromByteArray(const ByteArray& bytes, std::uint32_t length) {
  if (!AudioDevice::open()) return;
  // Start and count are both clamped to the data present, so a position past the end or an
  // oversized length gives an empty range rather than a read past the buffer.
  std::uint32_t start = std::min(bytes.position(), bytes.length());
  std::uint32_t count = std::min(length, bytes.length() - start);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data() + start, int(count));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) throw IOError(std::string("Error #2124: Loaded file is an unknown type. ") + Mix_GetError(), 2124);
  auto c = std::make_shared<Chunk>();
  c->chunk = chunk;
  mChunk = std::move(c);
}

bool Sound::decoded() const { return mChunk != nullptr; }

double Sound::length() const {
  if (!mChunk || !AudioDevice::isOpen()) return 0;
  // alen is in bytes of the device format: at 44100 Hz stereo 16-bit that is 176.4 bytes per ms,
  // so 176400 bytes is 1000 ms.
  return mChunk->chunk->alen / bytesPerMs();
}

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops, const SoundTransform* transform) {
  if (!mChunk || !AudioDevice::isOpen()) return nullptr;
  // Voices that ended are handled first: their samples and owners are released before a voice is
  // picked.
  SoundChannel::pollFinished();
  std::shared_ptr<void> keep = mChunk;
  Mix_Chunk* toPlay = mChunk->chunk;
  if (startTime > 0) {
    const int frame = AudioDevice::channels() * AudioDevice::bytesPerSample();
    double offset = startTime * bytesPerMs();
    if (offset >= mChunk->chunk->alen) return nullptr;
    // Rounded down to a whole frame, so playback never starts between a left and a right sample:
    // with 4-byte frames, 1003 becomes 1000.
    Uint32 bytesOffset = Uint32(offset) / frame * frame;
    auto view = std::make_shared<OffsetChunk>();
    view->source = mChunk;
    view->chunk = Mix_QuickLoad_RAW(mChunk->chunk->abuf + bytesOffset, mChunk->chunk->alen - bytesOffset);
    if (!view->chunk) return nullptr;
    toPlay = view->chunk;
    keep = view;
  }
  int voice = Mix_PlayChannel(-1, toPlay, loops > 0 ? loops : 0);
  if (voice < 0) return nullptr;
  // Sounds start on taps and steps while frames run: the channel and its shared block come from the block
  // pool rather than the heap.
  using Memory = BlockPool<sizeof(SoundChannel), alignof(SoundChannel)>;
  void* memory = Memory::take();
  SoundChannel* made = nullptr;
  try {
    made = new (memory) SoundChannel(voice, keep, std::max(0.0, startTime));
  } catch (...) {
    Memory::give(memory);
    throw;
  }
  // The deleter mirrors the placement new by destroying and then returning the block. The
  // allocator places shared_ptr's control block in the pool too.
  auto channel = std::shared_ptr<SoundChannel>(
      made,
      [](SoundChannel* c) {
        c->~SoundChannel();
        Memory::give(c);
      },
      BlockAllocator<SoundChannel>());
  SoundChannel::track(channel);
  if (transform) channel->setSoundTransform(*transform);
  return channel;
}

}  // namespace platform::media
