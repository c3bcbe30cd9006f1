/*
 * Cubic eases are plain power eases: power 2 makes getRatio cube its base value, and types 1, 2
 * and 3 select out, in and in-out.
 */
#include "engine/animation/Cubic.h"

namespace engine::motion {

const std::shared_ptr<Ease> Cubic::easeOut = std::make_shared<Ease>(nullptr, nullptr, 1, 2);
const std::shared_ptr<Ease> Cubic::easeIn = std::make_shared<Ease>(nullptr, nullptr, 2, 2);
const std::shared_ptr<Ease> Cubic::easeInOut = std::make_shared<Ease>(nullptr, nullptr, 3, 2);

}  // namespace engine::motion
