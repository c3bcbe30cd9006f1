#include "fuzz/FuzzTarget.h"
#include "platform/Errors.h"
#include "platform/display/ImageDecoder.h"

// Pictures as they arrive from the network: PNG, JPEG or GIF bytes.
DRIFTON_FUZZ_TARGET(Image) {
  try {
    auto bitmap = platform::display::ImageDecoder::decode(data, size);
    (void)bitmap->getPixel32(bitmap->width() - 1, bitmap->height() - 1);
  } catch (const platform::IOError&) {
  }
  return 0;
}
