#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/scene/Sprite.h"

namespace engine::display {
class Image;
class Quad;
class Sprite3D;
}  // namespace engine::display
namespace engine::textures {
class Texture;
}
namespace engine::events {
class Event;
}

namespace app {

// The engine's demonstration scene: images cut from a generated atlas, coloured quads, a clipped
// sprite, a flattened sprite, a filter, a 3D card, things that move every frame, and a ball that
// follows the pointer. It is the root object of the engine host.
class DemoScene : public engine::display::Sprite {
 public:
  DemoScene();

  std::string className() const override { return "app::DemoScene"; }

  // Seeds the movement (a run with the same seed and frames draws the same picture).
  static void setSeed(uint32_t seed) { sSeed = seed; }

 private:
  struct Mover {
    std::shared_ptr<engine::display::Image> image;
    double vx, vy, spin;
  };

  void build();
  void onEnterFrame(engine::events::Event& event);
  void onStageTouch(engine::events::Event& event);
  std::shared_ptr<engine::textures::Texture> makeAtlas();

  static inline uint32_t sSeed = 1;

  double mWidth = 0, mHeight = 0, mTime = 0;
  std::mt19937 mRandom;
  std::shared_ptr<engine::textures::Texture> mAtlas;
  std::vector<std::shared_ptr<engine::textures::Texture>> mFrames;
  std::vector<Mover> mMovers;
  std::shared_ptr<engine::display::Sprite> mScroller;
  std::shared_ptr<engine::display::Sprite> mFlattened;
  std::shared_ptr<engine::display::Sprite3D> mCard;
  std::shared_ptr<engine::display::Image> mFollower;
  std::shared_ptr<engine::display::Image> mFiltered;
};

}  // namespace app
