#include "fuzz/FuzzTarget.h"
#include "game/menus/TavloPromo.h"
#include "platform/Errors.h"
#include "platform/display/ImageDecoder.h"

// Pictures as they arrive from the network: PNG, JPEG or GIF bytes, decoded within the campaign
// picture's limit as the cross-promotion decodes them.
DRIFTON_FUZZ_TARGET(Image) {
  constexpr int kLimit = game::TavloPromo::MAX_PICTURE_SIDE;
  try {
    auto bitmap = platform::display::ImageDecoder::decode(data, size, kLimit);
    if (bitmap->width() > kLimit || bitmap->height() > kLimit) __builtin_trap();
    (void)bitmap->getPixel32(bitmap->width() - 1, bitmap->height() - 1);
  } catch (const platform::IOError&) {
  }
  return 0;
}
