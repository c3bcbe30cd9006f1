#pragma once
#include <memory>

#include "engine/scene/Sprite.h"

namespace engine::textures {
class Texture;
}

namespace engine::events {

// Two ring markers that show the fingers of simulated multitouch: the real one follows the mouse, the
// mock one sits at its reflection through a centre point.
class TouchMarker : public display::Sprite {
 public:
  TouchMarker();

  std::string className() const override { return "engine.events::TouchMarker"; }

  virtual void moveMarker(double x, double y, bool withCenter = false);
  virtual void moveCenter(double x, double y);
  void dispose() override;

  double realX() const;
  double realY() const;
  double mockX() const;
  double mockY() const;
  const std::shared_ptr<textures::Texture>& texture() const { return mTexture; }

 private:
  std::shared_ptr<textures::Texture> createTexture();
  display::DisplayObject& realMarker() const;
  display::DisplayObject& mockMarker() const;

  platform::geom::Point mCenter;
  std::shared_ptr<textures::Texture> mTexture;
};

}  // namespace engine::events
