#pragma once
#include <cstdint>
#include <memory>

namespace platform {
class GLSurface;
}

namespace platform::display {

class BitmapData;
class Stage;

// Shows the native display objects of a stage over the GPU output of its window: composes them into
// a picture of the window's size and draws that over the default framebuffer, leaving the GPU state
// of the engine's context as it found it.
class OverlayPresenter {
 public:
  OverlayPresenter(GLSurface& surface, Stage& stage);
  ~OverlayPresenter();
  OverlayPresenter(const OverlayPresenter&) = delete;
  OverlayPresenter& operator=(const OverlayPresenter&) = delete;

  // Draws the overlay, when there is one, into the currently bound default framebuffer.
  void draw();
  // Composes the overlay over `picture` (a screenshot of the GPU output, same size as the stage).
  void composeOnto(BitmapData& picture) const;
  // Forces the next draw to compose the overlay again.
  void invalidate() { mDirty = true; }

 private:
  void compose();
  void release();

  GLSurface& mSurface;
  Stage& mStage;
  std::unique_ptr<BitmapData> mCanvas;
  bool mDirty = true;
  int mFramesSinceCompose = 0;
  uint64_t mGeneration = ~0ull;
  unsigned mTexture = 0;
  unsigned mProgram = 0;
  unsigned mVertexArray = 0;
  unsigned mBuffer = 0;
};

}  // namespace platform::display
