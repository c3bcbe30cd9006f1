/*
 * Runs the picture decoding as a background task and turns its outcome into events. loadBytes
 * hands the task a copy of the bytes and the current maxSide, so later changes to either never
 * reach a decoding under way. The task's result goes to finish and its error to fail; both clear
 * mTask before dispatching, so loading() is false inside listeners and a listener may start
 * another load.
 */
#include "platform/display/Loader.h"

#include <vector>

#include "platform/display/ImageDecoder.h"
#include "platform/events/IOErrorEvent.h"

namespace platform::display {

Loader::~Loader() { unload(); }

void Loader::loadBytes(const ByteArray& bytes) {
  unload();
  // The task is this loader's: it hands over nothing once the loader is gone.
  mTask = BackgroundTask::start<std::shared_ptr<BitmapData>>(
      [bytes = std::vector<std::uint8_t>(bytes.data(), bytes.data() + bytes.length()), maxSide = mMaxSide] {
        return ImageDecoder::decode(bytes.data(), bytes.size(), maxSide);
      },
      [this](std::shared_ptr<BitmapData> picture) { finish(std::move(picture)); },
      [this](const std::string& message) { fail(message.empty() ? "Image could not be decoded" : message); });
}

void Loader::unload() {
  mTask = nullptr;
  mContent.reset();
}

void Loader::finish(std::shared_ptr<BitmapData> picture) {
  mTask = nullptr;
  // A null picture is reported as a failure, never as an empty "complete".
  if (!picture) return fail("Image could not be decoded");
  // When the loader is owned by a shared_ptr, this reference keeps it alive through dispatch even
  // if a listener drops the last one.
  auto keep = weak_from_this().lock();
  mContent = std::move(picture);
  events::NativeEvent event(events::NativeEvent::COMPLETE);
  dispatchEvent(event);
}

void Loader::fail(std::string error) {
  mTask = nullptr;
  auto keep = weak_from_this().lock();
  // The decoder's own errors already carry the number.
  if (!error.starts_with("Error #2124")) error = "Error #2124: " + error;
  events::IOErrorEvent event(events::IOErrorEvent::IO_ERROR, error, 2124);
  dispatchEvent(event);
}

}  // namespace platform::display
