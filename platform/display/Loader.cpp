#include "platform/display/Loader.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/display/ImageDecoder.h"
#include "platform/events/IOErrorEvent.h"

namespace platform::display {

// Shared by the decoding thread and the loader; the thread never touches the loader itself, so an
// abandoned job simply finishes into nothing.
struct Loader::Job {
  std::vector<std::uint8_t> bytes;
  int maxSide = 0;
  std::mutex mutex;
  bool done = false;
  std::shared_ptr<BitmapData> picture;
  std::string error;
};

Loader::~Loader() { unload(); }

void Loader::loadBytes(const ByteArray& bytes) {
  unload();
  auto job = std::make_shared<Job>();
  job->bytes.assign(bytes.data(), bytes.data() + bytes.length());
  job->maxSide = mMaxSide;
  mJob = job;
  std::thread([job] {
    std::shared_ptr<BitmapData> picture;
    std::string error;
    try {
      picture = ImageDecoder::decode(job->bytes.data(), job->bytes.size());
      if (picture->width() > job->maxSide || picture->height() > job->maxSide) {
        error = "Image of " + std::to_string(picture->width()) + " x " + std::to_string(picture->height()) +
                " pixels is larger than " + std::to_string(job->maxSide) + " on a side";
        picture.reset();
      }
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "Image could not be decoded";
    }
    std::lock_guard<std::mutex> lock(job->mutex);
    job->bytes.clear();
    job->bytes.shrink_to_fit();
    job->picture = std::move(picture);
    job->error = std::move(error);
    job->done = true;
  }).detach();
  schedule();
}

void Loader::unload() {
  if (mTimer) clearTimeout(mTimer);
  mTimer = 0;
  mJob.reset();
  mContent.reset();
}

void Loader::schedule() {
  std::weak_ptr<Loader> weak = weak_from_this();
  Loader* self = this;
  // Held by a shared pointer the loader may vanish before the check runs; a plain one is unloaded by
  // its destructor, which cancels the check.
  mTimer = setTimeout([weak, self, held = !weak.expired()] {
    std::shared_ptr<Loader> strong;
    if (held && !(strong = weak.lock())) return;
    self->mTimer = 0;
    self->poll();
  });
}

void Loader::poll() {
  auto job = mJob;
  if (!job) return;
  std::shared_ptr<BitmapData> picture;
  std::string error;
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    if (!job->done) {
      schedule();
      return;
    }
    picture = std::move(job->picture);
    error = std::move(job->error);
  }
  mJob.reset();
  auto keep = weak_from_this().lock();
  if (picture) {
    mContent = std::move(picture);
    events::NativeEvent event(events::NativeEvent::COMPLETE);
    dispatchEvent(event);
  } else {
    events::IOErrorEvent event(events::IOErrorEvent::IO_ERROR, "Error #2124: " + error, 2124);
    dispatchEvent(event);
  }
}

}  // namespace platform::display
