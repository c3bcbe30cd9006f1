/*
 * Makes the phase holder unconstructible: its constructor always throws an AbstractClassError.
 */
#include "engine/scene/TouchPhase.h"

#include "engine/scene/AbstractClassError.h"

namespace engine::events {

TouchPhase::TouchPhase() { throw errors::AbstractClassError(); }

}  // namespace engine::events
