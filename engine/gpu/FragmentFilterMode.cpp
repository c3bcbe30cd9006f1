/*
 * Constructor that refuses instantiation, since the mode names are statics only.
 */
#include "engine/gpu/FragmentFilterMode.h"

#include "engine/scene/AbstractClassError.h"

namespace engine::filters {

FragmentFilterMode::FragmentFilterMode() { throw errors::AbstractClassError(); }

}  // namespace engine::filters
