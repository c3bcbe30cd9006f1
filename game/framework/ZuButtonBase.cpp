/*
 * Tests a point against the button's hit zone.
 */
#include "game/framework/ZuButtonBase.h"

#include "game/framework/Utils.h"

namespace game {

bool ZuButtonBase::hitTestSmart(double x, double y) const {
  if (!parent() || !visible() || !enabled) return false;
  const double cx = Utils::AbsX(*this), cy = Utils::AbsY(*this);
  // Until the picture size is set, picWidth and picHeight are NaN. Every comparison below is then
  // false, so the button never hits.
  const double halfW = std::abs(picWidth) * 0.5 * hitZoneScale * scaleX();
  const double halfH = std::abs(picHeight) * 0.5 * hitZoneScale * scaleY();
  return cx - halfW < x && x < cx + halfW && cy - halfH < y && y < cy + halfH;
}

}  // namespace game
