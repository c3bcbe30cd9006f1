#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/display3D/RenderStatistics.h"

namespace platform {
class GLSurface;
namespace geom {
class Matrix3D;
class Rectangle;
}  // namespace geom
namespace display {
class BitmapData;
}
}  // namespace platform

namespace platform::display3D {

class ContextLink;
class IndexBuffer3D;
class Program3D;
class Stage3D;
class VertexBuffer3D;
namespace textures {
class RectangleTexture;
class Texture;
class TextureBase;
}  // namespace textures

// The GPU context of a Stage3D, on OpenGL ES 3.0. Read-back, scissor rectangles and render-to-texture
// all count from the top left. The back buffer is an off-screen framebuffer whose top row is row 0,
// which `present` copies into the window; or, when it covers a window that keeps its pixels after a
// swap and needs no samples, depth or stencil of its own, the window itself, drawn with the clip
// origin at the upper left so its pixels come out as the off-screen buffer's would, with nothing to
// copy.
//
// Enumerated arguments are the runtime's names ("sourceAlpha", "float2", "vertex", "less" ...); an
// unknown name throws ArgumentError. Objects made by a context become stale when it is disposed or
// lost: their `dispose` does nothing and other use throws Error.
class Context3D : public Object {
 public:
  static constexpr int MAX_VERTEX_CONSTANTS = 128;
  static constexpr int MAX_FRAGMENT_CONSTANTS = 28;
  static constexpr int MAX_ATTRIBUTES = 8;
  static constexpr int MAX_SAMPLERS = 8;

  // Made by Stage3D (and tests) on a surface whose context is fresh.
  static std::shared_ptr<Context3D> create(GLSurface& surface, std::string profile);
  Context3D(const Context3D&) = delete;
  Context3D& operator=(const Context3D&) = delete;
  ~Context3D() override;

  std::string className() const override { return "platform.display3D::Context3D"; }

  // The driver's description; contains "Software" on a software rasteriser; "Disposed" once the
  // context was disposed or lost.
  const std::string& driverInfo() const;
  const std::string& profile() const { return mProfile; }
  bool enableErrorChecking() const;
  void setEnableErrorChecking(bool value);
  int backBufferWidth() const { return mBackBufferWidth; }
  int backBufferHeight() const { return mBackBufferHeight; }
  // The largest texture and back-buffer side this context accepts.
  int maxTextureSize() const { return mMaxTextureSize; }

  // Sizes the back buffer; antiAlias 0 means none, higher levels ask for more samples (2, 4, 8 ...
  // up to what the GPU offers).
  void configureBackBuffer(int width, int height, int antiAlias, bool enableDepthAndStencil = true,
                           bool wantsBestResolution = false);
  // Clears the whole render target, whatever the scissor rectangle. mask: 1 colour, 2 depth, 4 stencil.
  void clear(double red = 0, double green = 0, double blue = 0, double alpha = 1, double depth = 1,
             std::uint32_t stencil = 0, std::uint32_t mask = 0xffffffff);
  // Shows the back buffer in the window and starts a new frame of statistics.
  void present();
  void setBlendFactors(std::string_view sourceFactor, std::string_view destinationFactor);
  void setColorMask(bool red, bool green, bool blue, bool alpha);
  void setDepthTest(bool depthMask, std::string_view passCompareMode);
  // "none", "front", "back" or "frontAndBack"; triangles that run clockwise on screen face front.
  void setCulling(std::string_view triangleFaceToCull);
  // Pixels of the render target from its top-left corner; null turns clipping off. Fractional edges
  // are rounded to the nearest pixel.
  void setScissorRectangle(const geom::Rectangle* rectangle);
  void setRenderToTexture(const std::shared_ptr<textures::TextureBase>& texture, bool enableDepthAndStencil = false,
                          int antiAlias = 0, int surfaceSelector = 0, int colorOutputIndex = 0);
  void setRenderToBackBuffer();
  // The texture drawn into, or null for the back buffer.
  const std::shared_ptr<textures::TextureBase>& renderTarget() const { return mRenderTarget; }

  std::shared_ptr<VertexBuffer3D> createVertexBuffer(int numVertices, int data32PerVertex,
                                                     std::string_view bufferUsage = "staticDraw");
  std::shared_ptr<IndexBuffer3D> createIndexBuffer(int numIndices, std::string_view bufferUsage = "staticDraw");
  std::shared_ptr<Program3D> createProgram();
  // Power-of-two sizes only; the texture has room for every mip level.
  std::shared_ptr<textures::Texture> createTexture(int width, int height, std::string_view format,
                                                   bool optimizeForRenderToTexture, int streamingLevels = 0);
  std::shared_ptr<textures::RectangleTexture> createRectangleTexture(int width, int height, std::string_view format,
                                                                     bool optimizeForRenderToTexture);

  void setProgram(const std::shared_ptr<Program3D>& program);
  // Constant registers are context state: every program sees the values last set. numRegisters -1
  // takes as many whole registers as `data` holds.
  void setProgramConstantsFromVector(std::string_view programType, int firstRegister, std::span<const double> data,
                                     int numRegisters = -1);
  // Four registers from the matrix: its columns, or its rows when transposed.
  void setProgramConstantsFromMatrix(std::string_view programType, int firstRegister, const geom::Matrix3D& matrix,
                                     bool transposedMatrix = false);
  // bufferOffset counts 32-bit values; format "float1" to "float4" or "bytes4". A null buffer unbinds.
  void setVertexBufferAt(int index, const std::shared_ptr<VertexBuffer3D>& buffer, int bufferOffset = 0,
                         std::string_view format = "float4");
  void setTextureAt(int sampler, const std::shared_ptr<textures::TextureBase>& texture);
  // numTriangles -1 draws every index from firstIndex on.
  void drawTriangles(const std::shared_ptr<IndexBuffer3D>& indexBuffer, int firstIndex = 0, int numTriangles = -1);

  // Copies the back buffer into `destination`, top row first, from its top-left corner. A
  // transparent bitmap receives the alpha channel; another one the colours over black.
  void drawToBitmapData(display::BitmapData& destination);

  // Frees every GPU object of the context. With recreate, the owning Stage3D then makes a new
  // context and dispatches "context3DCreate" again.
  void dispose(bool recreate = true);

  // Whether compressed textures made from now on hold S3TC blocks (where the GPU offers them) or
  // ETC blocks. Turning it off lets the ETC path run on any GPU (tests).
  bool usesS3TC() const;
  void setUsesS3TC(bool value);

  // Work of the frame in progress and of the last presented frame.
  const RenderStatistics& statistics() const;
  const RenderStatistics& lastFrameStatistics() const { return mLastFrame; }

 private:
  friend class Stage3D;
  Context3D(GLSurface& surface, std::string profile);
  void requireLive(const char* what) const;
  void requireTarget(const char* what) const;
  void bindTarget();
  void applyScissor();
  void resolveBackBuffer();
  void releaseBackBuffer();
  // Whether this frame's back buffer can be the window: its size and place, and the window's kind.
  bool windowFits() const;
  // Copies the back buffer from the window into the off-screen framebuffer, which holds it from then on.
  void leaveWindow();
  void setClipOrigin(bool upperLeft);
  // Binds the target again and starts the next frame's statistics.
  void endFrame();
  void uploadConstants(Program3D& program);
  unsigned samplerObject(int filter, int mipmap, int wrap);
  // Forgets every GL object: the GL context is about to be replaced.
  void markLost();

  struct Attribute {
    std::shared_ptr<VertexBuffer3D> buffer;
    int offset = 0;
    int components = 4;
    bool bytes = false;
  };

  GLSurface* mSurface;
  std::shared_ptr<ContextLink> mLink;
  Stage3D* mStage3D = nullptr;
  std::string mProfile;
  std::string mDriverInfo;
  int mMaxTextureSize = 2048;
  int mMaxSamples = 0;
  int mMaxBackBufferSize = 2048;
  bool mHasS3TC = false;

  int mBackBufferWidth = 0;
  int mBackBufferHeight = 0;
  int mSamples = 0;
  bool mDepthAndStencil = false;
  bool mResolved = false;       // the single-sample copy holds the multisampled buffer's pixels
  bool mInWindow = false;       // the back buffer of this frame is the window's default framebuffer
  bool mWindowUsable = false;   // the window has the back buffer's format and keeps it after a swap
  bool mPresenting = false;
  bool mClipUpperLeft = false;
  void (*mClipControl)(unsigned, unsigned) = nullptr;
  unsigned mDrawFramebuffer = 0;     // what drawing to the back buffer targets
  unsigned mResolveFramebuffer = 0;  // single-sample copy, read back and presented
  std::array<unsigned, 3> mRenderbuffers{};
  unsigned mVertexArray = 0;
  std::array<unsigned, 6 * 3 * 4> mSamplers{};

  std::shared_ptr<textures::TextureBase> mRenderTarget;
  bool mScissorOn = false;
  std::array<double, 4> mScissor{};

  std::shared_ptr<Program3D> mProgram;
  std::array<float, MAX_VERTEX_CONSTANTS * 4> mVertexConstants{};
  std::array<float, MAX_FRAGMENT_CONSTANTS * 4> mFragmentConstants{};
  std::uint64_t mVertexSerial = 1;
  std::uint64_t mFragmentSerial = 1;
  std::array<Attribute, MAX_ATTRIBUTES> mAttributes;
  std::uint32_t mEnabledAttributes = 0;
  std::array<std::shared_ptr<textures::TextureBase>, MAX_SAMPLERS> mTextures;
  RenderStatistics mLastFrame;
};

}  // namespace platform::display3D
