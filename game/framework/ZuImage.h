#pragma once
#include <memory>
#include <string>

#include "engine/gpu/Image.h"

namespace game {

// The game's picture. A null texture shows the built-in white picture (the engine refuses an image
// without a size).
class ZuImage : public engine::display::Image {
 public:
  explicit ZuImage(std::shared_ptr<engine::textures::Texture> texture);
  std::string className() const override { return "game::ZuImage"; }
};

}  // namespace game
