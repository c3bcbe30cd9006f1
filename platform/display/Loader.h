#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/BackgroundTask.h"
#include "platform/ByteArray.h"
#include "platform/display/BitmapData.h"
#include "platform/events/NativeEventDispatcher.h"

namespace platform::display {

// Decodes a picture from bytes off the main thread (the runtime's Loader.loadBytes with the decoding
// policy "onLoad"). Events arrive on later passes of the main loop, never inside loadBytes():
// "complete" with the picture in content(), or "ioError" with the decoder's reason. A picture larger
// than maxSide() on a side is refused from its header, before any of it is decoded.
class Loader : public events::NativeEventDispatcher, public std::enable_shared_from_this<Loader> {
 public:
  Loader() = default;
  ~Loader() override;

  // Starts decoding a copy of `bytes`; a decoding in progress is abandoned first.
  void loadBytes(const ByteArray& bytes);
  // Abandons a decoding in progress and drops the picture; no further events.
  void unload();

  std::shared_ptr<BitmapData> content() const { return mContent; }
  bool loading() const { return mTask != nullptr; }
  int maxSide() const { return mMaxSide; }
  void maxSide(int value) { mMaxSide = value; }

 private:
  void finish(std::shared_ptr<BitmapData> picture);
  void fail(std::string error);

  int mMaxSide = BitmapData::MAX_SIZE;
  std::shared_ptr<BackgroundTask> mTask;
  std::shared_ptr<BitmapData> mContent;
};

}  // namespace platform::display
