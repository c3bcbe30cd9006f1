#include "platform/ui/SystemCursor.h"

#include <SDL.h>

namespace platform::ui {

namespace {

SystemCursor::Shape sWanted = SystemCursor::Shape::Arrow;
// The cursor we made, and its shape; the arrow is SDL's default cursor, which SDL owns.
SDL_Cursor* sMade = nullptr;
SystemCursor::Shape sMadeShape = SystemCursor::Shape::Arrow;

SDL_SystemCursor sdlShape(SystemCursor::Shape shape) {
  switch (shape) {
    case SystemCursor::Shape::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::Shape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Shape::Arrow: break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

SystemCursor::Shape SystemCursor::shape() { return sWanted; }

void SystemCursor::show(Shape shape) {
  if (shape == sWanted) return;
  sWanted = shape;
  apply();
}

void SystemCursor::apply() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (sWanted == Shape::Arrow) {
    if (SDL_Cursor* arrow = SDL_GetDefaultCursor()) SDL_SetCursor(arrow);
    release();
    return;
  }
  if (sMade && sMadeShape == sWanted) {
    SDL_SetCursor(sMade);
    return;
  }
  // A driver without cursors (offscreen, dummy) makes none: the shape stays wanted.
  SDL_Cursor* made = SDL_CreateSystemCursor(sdlShape(sWanted));
  if (!made) return;
  SDL_SetCursor(made);
  release();
  sMade = made;
  sMadeShape = sWanted;
}

void SystemCursor::release() {
  // Freeing the cursor in use puts SDL's default back first.
  if (sMade) SDL_FreeCursor(sMade);
  sMade = nullptr;
}

}  // namespace platform::ui
