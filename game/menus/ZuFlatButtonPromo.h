#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuButtonBase.h"

namespace engine::textures {
class Texture;
}

namespace game {

class ZuImage;

// A one-picture button of the promotion overlay: tinted grey while pressed, fires on release over
// itself, and takes no touch that an earlier widget has taken. Plays no click sound.
class ZuFlatButtonPromo : public ZuButtonBase {
 public:
  static constexpr std::uint32_t PRESSED_TINT = 0xA0A0A0;
  static constexpr std::uint32_t NORMAL_TINT = 0xFFFFFF;

  explicit ZuFlatButtonPromo(std::shared_ptr<engine::textures::Texture> texture, Callback callback = nullptr);
  std::string className() const override { return "game::ZuFlatButtonPromo"; }

  void onMouseDown(double x, double y) override;
  void onMouseUp(double x, double y) override;
  void onMouseMove(double x, double y) override;
  void select();
  void deselect();

  bool selected = false;
  std::shared_ptr<ZuImage> picture;
};

}  // namespace game
