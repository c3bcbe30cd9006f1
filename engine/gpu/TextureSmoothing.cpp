#include "engine/gpu/TextureSmoothing.h"

#include "engine/errors/AbstractClassError.h"

namespace engine::textures {

TextureSmoothing::TextureSmoothing() { throw errors::AbstractClassError(); }

}  // namespace engine::textures
