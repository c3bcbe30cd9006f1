/*
 * Builds the game's picture, putting the shared white texture in place of a null texture.
 */
#include "game/framework/ZuImage.h"

#include "game/framework/Utils.h"

namespace game {

ZuImage::ZuImage(std::shared_ptr<engine::textures::Texture> texture)
    : engine::display::Image(texture ? std::move(texture) : Utils::whiteTexture()) {}

}  // namespace game
