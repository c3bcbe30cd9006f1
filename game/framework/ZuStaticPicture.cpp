/*
 * Builds the widget's picture once, as a centred image of the named texture added as a child.
 */
#include "game/framework/ZuStaticPicture.h"

#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"

namespace game {

ZuStaticPicture::ZuStaticPicture(const std::string& name) { addChild(Utils::CreateCenteredImage(name)); }

}  // namespace game
