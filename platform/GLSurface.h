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
  // Whether the default framebuffer still holds the last frame after a swap. True for the offscreen
  // driver, whose window is a pixel buffer that swapping leaves alone; a visible window's buffer is
  // undefined after a swap.
  bool keepsFrameAfterSwap() const { return mKeepsFrameAfterSwap; }
  // A context that draws its back buffer straight into the default framebuffer registers here how to
  // move those pixels out; anyone about to draw into the default framebuffer calls releaseWindow first.
  // The holder keeps every GL binding as it found it.
  // One holder at a time: a new one makes the last move its pixels out first.
  void setWindowHolder(const void* owner, std::function<void()> release);
  void dropWindowHolder(const void* owner);
  bool holdsWindow(const void* owner) const { return owner && mWindowHolder == owner; }
  void releaseWindow();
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
  bool mKeepsFrameAfterSwap = false;
  const void* mWindowHolder = nullptr;
  std::function<void()> mReleaseWindow;
  static GLSurface* sCurrent;
};

}  // namespace platform
