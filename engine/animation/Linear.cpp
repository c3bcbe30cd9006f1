/*
 * Creates one shared Linear instance with no ease function or parameters, and binds ease, easeIn,
 * easeOut and easeInOut as references to that same pointer.
 */
#include "engine/animation/Linear.h"

namespace engine::motion {

Linear::Linear() : Ease(nullptr, nullptr, 1, 0) {}

const std::shared_ptr<Linear> Linear::easeNone = std::make_shared<Linear>();
const std::shared_ptr<Linear>& Linear::ease = Linear::easeNone;
const std::shared_ptr<Linear>& Linear::easeIn = Linear::easeNone;
const std::shared_ptr<Linear>& Linear::easeOut = Linear::easeNone;
const std::shared_ptr<Linear>& Linear::easeInOut = Linear::easeNone;

}  // namespace engine::motion
