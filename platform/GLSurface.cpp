#include "platform/GLSurface.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/Errors.h"
#include "platform/ui/SystemCursor.h"

namespace platform {

GLSurface* GLSurface::sCurrent = nullptr;

GLSurface::GLSurface(const Options& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string("SDL video: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // The offscreen driver's window keeps its pixels after a swap, so the GPU context can use it as its
  // back buffer, alpha channel included. A visible window gets no alpha: compositors would show through.
  const char* driver = SDL_GetCurrentVideoDriver();
  mKeepsFrameAfterSwap = driver && std::string(driver) == "offscreen";
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, mKeepsFrameAfterSwap ? 8 : 0);
  // Depth and stencil live in the context's own framebuffers.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                             options.height, flags);
  if (!mWindow) {
    std::string message = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error(message);
  }
  try {
    createContext();
  } catch (...) {
    SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw;
  }
  ui::SystemCursor::apply();
}

GLSurface::~GLSurface() {
  if (sCurrent == this) sCurrent = nullptr;
  if (mContext) SDL_GL_DeleteContext(mContext);
  SDL_DestroyWindow(mWindow);
  // SDL frees its cursors with the video subsystem; another user of it keeps the pointer's shape.
  ui::SystemCursor::release();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ui::SystemCursor::apply();
}

void GLSurface::createContext() {
  mContext = SDL_GL_CreateContext(mWindow);
  if (!mContext) throw Error(std::string("OpenGL ES 3.0 context: ") + SDL_GetError());
  sCurrent = nullptr;
  makeCurrent();
  // Presenting never waits for the display: the loop paces itself.
  SDL_GL_SetSwapInterval(0);
}

void GLSurface::makeCurrent() {
  if (sCurrent == this) return;
  // A replacement that failed earlier is tried again; it throws when it fails again.
  if (!mContext) return createContext();
  SDL_GL_MakeCurrent(mWindow, mContext);
  sCurrent = this;
}

void GLSurface::swap() {
  makeCurrent();
  if (mBeforeSwap) mBeforeSwap();
  SDL_GL_SwapWindow(mWindow);
}

void GLSurface::setWindowHolder(const void* owner, std::function<void()> release) {
  if (mWindowHolder != owner) releaseWindow();
  mWindowHolder = owner;
  mReleaseWindow = std::move(release);
}

void GLSurface::dropWindowHolder(const void* owner) {
  if (mWindowHolder != owner) return;
  mWindowHolder = nullptr;
  mReleaseWindow = nullptr;
}

void GLSurface::releaseWindow() {
  if (mReleaseWindow) mReleaseWindow();
}

int GLSurface::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(mWindow, &w, &h);
  return w;
}

int GLSurface::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(mWindow, &w, &h);
  return h;
}

void GLSurface::recreateContext() {
  if (sCurrent == this) sCurrent = nullptr;
  SDL_GL_MakeCurrent(mWindow, nullptr);
  SDL_GL_DeleteContext(mContext);
  mContext = nullptr;
  ++mGeneration;
  createContext();
}

std::string GLSurface::renderer() const {
  const_cast<GLSurface*>(this)->makeCurrent();
  const GLubyte* r = glGetString(GL_RENDERER);
  return r ? reinterpret_cast<const char*>(r) : "";
}

}  // namespace platform
