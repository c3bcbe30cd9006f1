/*
 * Makes HAlign unusable as an instance: its constructor always throws AbstractClassError.
 */
#include "engine/scene/HAlign.h"

#include "engine/scene/AbstractClassError.h"

namespace engine::utils {

HAlign::HAlign() { throw errors::AbstractClassError(); }

}  // namespace engine::utils
