#include "platform/display/Loader.h"

#include <exception>
#include <vector>

#include "platform/display/ImageDecoder.h"
#include "platform/events/IOErrorEvent.h"

namespace platform::display {

struct Loader::Decoded {
  std::shared_ptr<BitmapData> picture;
  std::string error;
};

Loader::~Loader() { unload(); }

void Loader::loadBytes(const ByteArray& bytes) {
  unload();
  // The task is this loader's: it hands over nothing once the loader is gone.
  mTask = BackgroundTask::start<Decoded>(
      [bytes = std::vector<std::uint8_t>(bytes.data(), bytes.data() + bytes.length()), maxSide = mMaxSide] {
        Decoded decoded;
        try {
          decoded.picture = ImageDecoder::decode(bytes.data(), bytes.size(), maxSide);
        } catch (const std::exception& e) {
          decoded.error = e.what();
        } catch (...) {
          decoded.error = "Image could not be decoded";
        }
        return decoded;
      },
      [this](Decoded decoded) { finish(std::move(decoded)); });
}

void Loader::unload() {
  mTask = nullptr;
  mContent.reset();
}

void Loader::finish(Decoded decoded) {
  mTask = nullptr;
  auto keep = weak_from_this().lock();
  if (decoded.picture) {
    mContent = std::move(decoded.picture);
    events::NativeEvent event(events::NativeEvent::COMPLETE);
    dispatchEvent(event);
  } else {
    // The decoder's own errors already carry the number.
    std::string error = std::move(decoded.error);
    if (!error.starts_with("Error #2124")) error = "Error #2124: " + error;
    events::IOErrorEvent event(events::IOErrorEvent::IO_ERROR, error, 2124);
    dispatchEvent(event);
  }
}

}  // namespace platform::display
