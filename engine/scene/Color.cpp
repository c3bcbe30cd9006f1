/*
 * Makes Color a holder of statics by throwing whenever it is constructed.
 */
#include "engine/scene/Color.h"

#include "engine/scene/AbstractClassError.h"

namespace engine::utils {

Color::Color() { throw errors::AbstractClassError(); }

}  // namespace engine::utils
