#pragma once
#include <memory>

#include "engine/scene/Sprite.h"

namespace engine::utils {
class AssetManager;
}

namespace app {

// The text part of the demonstration: the built-in mini font, a bitmap font loaded from the bundle
// by the asset manager, and platform-rendered text with a shadow.
class TextDemo : public engine::display::Sprite {
 public:
  TextDemo(double width, double height);

  std::string className() const override { return "app::TextDemo"; }

 private:
  void onAddedToStage();
  void onFontsLoaded();

  double mWidth, mHeight;
  std::shared_ptr<engine::utils::AssetManager> mAssets;
};

}  // namespace app
