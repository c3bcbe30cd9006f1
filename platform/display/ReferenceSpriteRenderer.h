#pragma once
#include <cstdint>
#include <vector>

#include "platform/geom/Rectangle.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace platform::display {

class BitmapData;

// SDL's own 2D renderer drawing textured sprites (SDL_RenderCopyEx, batching on) on the same OpenGL ES
// driver as the engine: the yardstick the engine's batching is measured against.
class ReferenceSpriteRenderer {
 public:
  struct Sprite {
    int frame;
    double x, y, angle, scale;
    uint32_t color;  // 0xRRGGBB tint
    double alpha = 1.0;
  };

  // A hidden window of width x height; `frames` are regions of the atlas.
  ReferenceSpriteRenderer(int width, int height, const BitmapData& atlas, std::vector<geom::Rectangle> frames);
  ~ReferenceSpriteRenderer();
  ReferenceSpriteRenderer(const ReferenceSpriteRenderer&) = delete;
  ReferenceSpriteRenderer& operator=(const ReferenceSpriteRenderer&) = delete;

  // Clears, draws the sprites in order (each centred on x, y) and presents.
  void draw(const std::vector<Sprite>& sprites);
  // Waits until the GPU has drawn everything (reads one pixel back), so frame times include the drawing.
  void finish();
  // The renderer's driver name ("opengles2" ...).
  const char* driverName() const;

 private:
  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  SDL_Texture* mTexture = nullptr;
  std::vector<geom::Rectangle> mFrames;
};

}  // namespace platform::display
