/*
 * Builds the three shared back eases once, each with the default overshoot that the constructors
 * also use.
 */
#include "engine/animation/Back.h"

namespace engine::motion {

const std::shared_ptr<BackOut> Back::easeOut = std::make_shared<BackOut>(1.70158);
const std::shared_ptr<BackIn> Back::easeIn = std::make_shared<BackIn>(1.70158);
const std::shared_ptr<BackInOut> Back::easeInOut = std::make_shared<BackInOut>(1.70158);

}  // namespace engine::motion
