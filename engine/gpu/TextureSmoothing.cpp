/*
 * Only the constructor, which refuses every instantiation with AbstractClassError.
 */
#include "engine/gpu/TextureSmoothing.h"

#include "engine/scene/AbstractClassError.h"

namespace engine::textures {

TextureSmoothing::TextureSmoothing() { throw errors::AbstractClassError(); }

}  // namespace engine::textures
