/*
 * Draws sprites with SDL's 2D renderer in a hidden OpenGL window, to compare against the engine.
 * The constructor starts SDL video, creates the window, an accelerated renderer and one static
 * texture holding the whole atlas, throwing Error with SDL's message at the first failure. draw
 * clears the frame and issues one SDL_RenderCopyExF per sprite, setting that sprite's tint and
 * alpha on the shared texture first. finish blocks on a one-pixel read-back. The destructor frees
 * the objects in reverse order, then quits the video subsystem between releasing and reapplying
 * the system cursor.
 */
#include "platform/display/ReferenceSpriteRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Errors.h"
#include "platform/display/BitmapData.h"
#include "platform/ui/SystemCursor.h"

namespace platform::display {

ReferenceSpriteRenderer::ReferenceSpriteRenderer(int width, int height, const BitmapData& atlas,
                                                 std::vector<geom::Rectangle> frames)
    : mFrames(std::move(frames)) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string("SDL video: ") + SDL_GetError());
  // SDL reads these hints when the renderer is created, so they are set before it.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  mWindow = SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!mWindow) throw Error(std::string("SDL window: ") + SDL_GetError());
  mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED);
  if (!mRenderer) throw Error(std::string("SDL renderer: ") + SDL_GetError());
  // ARGB8888 with a pitch of width * 4 takes the atlas's 32-bit ARGB words as they are.
  mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, atlas.width(),
                               atlas.height());
  if (!mTexture) throw Error(std::string("SDL texture: ") + SDL_GetError());
  SDL_UpdateTexture(mTexture, nullptr, atlas.pixels(), atlas.width() * 4);
  // Blending keeps transparent atlas pixels from overwriting what is below them.
  SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_BLEND);
}

ReferenceSpriteRenderer::~ReferenceSpriteRenderer() {
  if (mTexture) SDL_DestroyTexture(mTexture);
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mWindow) SDL_DestroyWindow(mWindow);
  // SDL frees its cursors with the video subsystem; another user of it keeps the pointer's shape.
  ui::SystemCursor::release();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ui::SystemCursor::apply();
}

const char* ReferenceSpriteRenderer::driverName() const {
  SDL_RendererInfo info;
  // Gives "unknown" when SDL cannot describe the renderer.
  return SDL_GetRendererInfo(mRenderer, &info) == 0 ? info.name : "unknown";
}

void ReferenceSpriteRenderer::draw(const std::vector<Sprite>& sprites) {
  SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
  SDL_RenderClear(mRenderer);
  for (const auto& sprite : sprites) {
    // Frame numbers wrap around the frame count: frame 7 with 5 frames draws frame 2.
    const geom::Rectangle& frame = mFrames[static_cast<size_t>(sprite.frame) % mFrames.size()];
    const SDL_Rect source{static_cast<int>(frame.x), static_cast<int>(frame.y), static_cast<int>(frame.width),
                          static_cast<int>(frame.height)};
    const float w = static_cast<float>(frame.width * sprite.scale), h = static_cast<float>(frame.height * sprite.scale);
    // The target is centred on x, y: a frame 32 wide at scale 2 drawn at x = 100 spans 68 to 132.
    const SDL_FRect target{static_cast<float>(sprite.x) - w / 2, static_cast<float>(sprite.y) - h / 2, w, h};
    // Tint 0xFF8000 modulates red by 255, green by 128 and blue by 0.
    SDL_SetTextureColorMod(mTexture, (sprite.color >> 16) & 0xff, (sprite.color >> 8) & 0xff, sprite.color & 0xff);
    // Alpha is clamped to 0..1 and rounded: 0.5 gives 128 and 1.5 gives 255.
    SDL_SetTextureAlphaMod(mTexture, static_cast<Uint8>(std::lround(std::clamp(sprite.alpha, 0.0, 1.0) * 255)));
    // SDL takes degrees, so radians are converted; with a null centre the rotation is about the
    // target's middle.
    SDL_RenderCopyExF(mRenderer, mTexture, &source, &target, sprite.angle * 180.0 / M_PI, nullptr, SDL_FLIP_NONE);
  }
  SDL_RenderPresent(mRenderer);
}

void ReferenceSpriteRenderer::finish() {
  const SDL_Rect pixel{0, 0, 1, 1};
  uint32_t value = 0;
  // The read value is not used; the read exists to wait for the drawing.
  SDL_RenderReadPixels(mRenderer, &pixel, SDL_PIXELFORMAT_ARGB8888, &value, 4);
}

}  // namespace platform::display
