#include "platform/display/ImageDecoder.h"

#include <climits>
#include <string>

#include "platform/Errors.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform::display {

std::shared_ptr<BitmapData> ImageDecoder::decode(const std::uint8_t* bytes, std::size_t count) {
  if (!bytes || count == 0 || count > std::size_t(INT_MAX)) throw IOError("Error #2124: Loaded file is an unknown type.", 2124);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, int(count), &width, &height, &channels))
    throw IOError(std::string("Error #2124: Loaded file is an unknown type. ") + stbi_failure_reason(), 2124);
  if (width < 1 || height < 1 || width > BitmapData::MAX_SIZE || height > BitmapData::MAX_SIZE)
    throw IOError("Image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");
  stbi_uc* pixels = stbi_load_from_memory(bytes, int(count), &width, &height, &channels, 4);
  if (!pixels) throw IOError(std::string("Image could not be decoded: ") + stbi_failure_reason());
  auto bitmap = std::make_shared<BitmapData>(width, height, true, 0);
  std::uint32_t* out = bitmap->pixels();
  const std::size_t n = std::size_t(width) * std::size_t(height);
  for (std::size_t i = 0; i < n; ++i) {
    const stbi_uc* p = pixels + i * 4;
    out[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }
  stbi_image_free(pixels);
  return bitmap;
}

}  // namespace platform::display
