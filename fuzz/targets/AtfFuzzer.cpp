#include "engine/gpu/AtfData.h"
#include "engine/gpu/Texture.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzEngine.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"

// An ATF texture container: its header read, then its payload uploaded to the GPU (headless).
DRIFTON_FUZZ_TARGET(Atf) {
  auto bytes = std::make_shared<platform::ByteArray>(std::vector<std::uint8_t>(data, data + size));
  if (!engine::textures::AtfData::isAtfData(*bytes)) return 0;
  auto& engine = fuzz::FuzzEngine::instance();
  try {
    auto texture = engine::textures::Texture::fromAtfData(bytes, 1, true, nullptr);
    texture->dispose();
  } catch (const platform::Error&) {
  }
  engine.pump();
  return 0;
}
