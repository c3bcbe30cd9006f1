/*
 * Builds the three shared circular eases once; they take no parameters, so one instance of each
 * suffices.
 */
#include "engine/animation/Circ.h"

namespace engine::motion {

const std::shared_ptr<CircOut> Circ::easeOut = std::make_shared<CircOut>();
const std::shared_ptr<CircIn> Circ::easeIn = std::make_shared<CircIn>();
const std::shared_ptr<CircInOut> Circ::easeInOut = std::make_shared<CircInOut>();

}  // namespace engine::motion
