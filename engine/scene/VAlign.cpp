/*
 * Makes constructing VAlign throw, so only its static members are usable.
 */
#include "engine/scene/VAlign.h"

#include "engine/scene/AbstractClassError.h"

namespace engine::utils {

VAlign::VAlign() { throw errors::AbstractClassError(); }

}  // namespace engine::utils
