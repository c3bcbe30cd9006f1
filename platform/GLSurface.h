#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace platform {

// The SDL window and its OpenGL ES 3.0 context. Stage3D draws through it; the program's window and
// loop build on it. The window can stay hidden (tests, headless runs with SDL's offscreen driver).
class GLSurface {
 public:
  struct Options {
    int width = 640;
    int height = 480;
    bool hidden = true;
    bool resizable = false;
    std::string title = "Drifton";
  };

  // Throws platform::Error when no window or GL context can be made.
  explicit GLSurface(const Options& options);
  GLSurface(const GLSurface&) = delete;
  GLSurface& operator=(const GLSurface&) = delete;
  ~GLSurface();

  SDL_Window* window() const { return mWindow; }
  // Makes this surface's context current (cheap when it already is); throws Error when the context
  // is gone and cannot be made again.
  void makeCurrent();
  // Shows the default framebuffer in the window.
  void swap();
  // Runs right before each swap, with the default framebuffer bound: the native display layer draws
  // over the GPU output there.
  void setBeforeSwap(std::function<void()> hook) { mBeforeSwap = std::move(hook); }
  int drawableWidth() const;
  int drawableHeight() const;
  // Replaces the GL context with a fresh one: every GL object of the old one is gone.
  void recreateContext();
  // Counts context replacements, so holders of GL names can tell theirs are gone.
  std::uint64_t generation() const { return mGeneration; }
  // The renderer string of the driver (for example "llvmpipe (LLVM 15.0.6, 256 bits)").
  std::string renderer() const;

 private:
  void createContext();

  SDL_Window* mWindow = nullptr;
  void* mContext = nullptr;
  std::uint64_t mGeneration = 0;
  std::function<void()> mBeforeSwap;
  static GLSurface* sCurrent;
};

}  // namespace platform
