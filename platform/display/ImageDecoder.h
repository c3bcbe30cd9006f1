#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/display/BitmapData.h"

namespace platform::display {

// Decodes PNG, JPEG and GIF files (the first frame of a GIF) into bitmaps. Colours stay straight;
// the GPU upload premultiplies them.
class ImageDecoder {
 public:
  // Throws IOError with the decoder's reason for data that is no supported picture, or one larger
  // than `maxSide` (at most BitmapData::MAX_SIZE) on a side. The size is read from the header and
  // refused before any pixel memory is taken: a picture from outside gets its caller's limit.
  static std::shared_ptr<BitmapData> decode(const std::uint8_t* bytes, std::size_t count,
                                            int maxSide = BitmapData::MAX_SIZE);
};

}  // namespace platform::display
