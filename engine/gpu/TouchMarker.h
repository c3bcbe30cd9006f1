#pragma once
#include <memory>

#include "engine/scene/MultitouchMarker.h"
#include "engine/scene/Sprite.h"

namespace engine::textures {
class Texture;
}

namespace engine::events {

// Two ring markers that show the fingers of simulated multitouch: the real one follows the mouse, the
// mock one sits at its reflection through a centre point.
class TouchMarker : public display::Sprite, public MultitouchMarker {
 public:
  TouchMarker();

  std::string className() const override { return "engine.events::TouchMarker"; }

  void moveMarker(double x, double y, bool withCenter = false) override;
  void moveCenter(double x, double y) override;
  std::shared_ptr<display::DisplayObject> markerObject() override { return strongRef(); }
  void dispose() override;

  double realX() const;
  double realY() const;
  double mockX() const override;
  double mockY() const override;
  const std::shared_ptr<textures::Texture>& texture() const { return mTexture; }

 private:
  std::shared_ptr<textures::Texture> createTexture();
  display::DisplayObject& realMarker() const;
  display::DisplayObject& mockMarker() const;

  platform::geom::Point mCenter;
  std::shared_ptr<textures::Texture> mTexture;
};

}  // namespace engine::events
