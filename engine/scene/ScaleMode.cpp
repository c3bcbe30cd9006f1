/*
 * The constructor throws, so ScaleMode only holds constants.
 */
#include "engine/scene/ScaleMode.h"

#include "engine/scene/AbstractClassError.h"

namespace engine::utils {

ScaleMode::ScaleMode() { throw errors::AbstractClassError(); }

}  // namespace engine::utils
