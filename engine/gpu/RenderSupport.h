#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/gpu/InternedNames.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/geom/Vector3D.h"

namespace platform::display3D {
class Program3D;
}
namespace engine::display {
class DisplayObject;
class Quad;
class QuadBatch;
}  // namespace engine::display
namespace engine::textures {
class Texture;
}
namespace engine::shaders {
class ShaderAssembler;
}

namespace engine::core {

// The state of one render pass: model-view matrices with their stacks, projections, blend mode,
// render target, clipping stack and the pool of quad batches the display tree is copied into.
class RenderSupport {
 public:
  RenderSupport();
  virtual ~RenderSupport();
  RenderSupport(const RenderSupport&) = delete;
  RenderSupport& operator=(const RenderSupport&) = delete;

  virtual void dispose();

  // Projection
  virtual void setProjectionMatrix(double x, double y, double width, double height, double stageWidth = 0,
                                   double stageHeight = 0, const platform::geom::Vector3D* cameraPos = nullptr);
  virtual void setOrthographicProjection(double x, double y, double width, double height);

  // 2D model-view matrix
  virtual void loadIdentity();
  virtual void translateMatrix(double dx, double dy);
  virtual void rotateMatrix(double angle);
  virtual void scaleMatrix(double sx, double sy);
  virtual void prependMatrix(const platform::geom::Matrix& matrix);
  virtual void transformMatrix(display::DisplayObject& object);
  virtual void pushMatrix();
  // Throws RangeError on an empty stack.
  virtual void popMatrix();
  virtual void resetMatrix();
  virtual const platform::geom::Matrix& mvpMatrix();
  virtual platform::geom::Matrix& modelViewMatrix() { return mModelViewMatrix; }
  virtual platform::geom::Matrix& projectionMatrix() { return mProjectionMatrix; }
  virtual void projectionMatrix(const platform::geom::Matrix& value);

  // 3D model-view matrix
  virtual void transformMatrix3D(display::DisplayObject& object);
  virtual void pushMatrix3D();
  // Throws RangeError on an empty stack.
  virtual void popMatrix3D();
  virtual const platform::geom::Matrix3D& mvpMatrix3D();
  virtual platform::geom::Matrix3D& projectionMatrix3D() { return mProjectionMatrix3D; }
  virtual void projectionMatrix3D(const platform::geom::Matrix3D& value);

  // Blend mode and render target
  virtual void applyBlendMode(bool premultipliedAlpha);
  virtual const std::string& blendMode() const { return InternedNames::nameOf(mBlendModeId); }
  // "auto" changes nothing.
  virtual void blendMode(const std::string& value);
  // The same by number (InternedNames), for the render walk.
  int32_t blendModeId() const { return mBlendModeId; }
  void setBlendModeId(int32_t id) {
    if (id != InternedNames::AUTO) mBlendModeId = id;
  }
  virtual const std::shared_ptr<textures::Texture>& renderTarget() const { return mRenderTarget; }
  virtual void renderTarget(std::shared_ptr<textures::Texture> target) { setRenderTarget(std::move(target), 0); }
  virtual void setRenderTarget(std::shared_ptr<textures::Texture> target, int32_t antiAliasing = 0);

  // Clipping
  virtual platform::geom::Rectangle& pushClipRect(const platform::geom::Rectangle& rectangle);
  virtual void popClipRect();
  virtual void applyClipRect();
  int32_t clipRectStackSize() const { return mClipRectStackSize; }

  // Batching
  // An empty smoothing name stands for none (untextured quads).
  virtual void batchQuad(display::Quad& quad, double parentAlpha,
                         const std::shared_ptr<textures::Texture>& texture = nullptr,
                         const std::string& smoothing = {});
  // batchQuad with the smoothing by number (InternedNames): what quads and images draw with.
  void batchQuadById(display::Quad& quad, double parentAlpha, const std::shared_ptr<textures::Texture>& texture,
                     int32_t smoothingId);
  // A quad child of the current model-view, drawn as pushMatrix, transformMatrix, a blend mode other than
  // "auto", render and popMatrix would draw it (the same values), without changing this support's state.
  void batchChildQuad(display::Quad& quad, double parentAlpha);
  // batchChildQuad for the leading children that the walk draws as quads (DisplayObject::drawnAsQuad;
  // those without a visible area are passed over): returns how many it took. One call for a run of them.
  size_t batchChildQuads(std::span<const std::shared_ptr<display::DisplayObject>> children, double parentAlpha);
  virtual void batchQuadBatch(display::QuadBatch& quadBatch, double parentAlpha);
  virtual void finishQuadBatch();
  virtual void nextFrame();
  virtual void clear(uint32_t rgb = 0, double alpha = 0.0);
  virtual void raiseDrawCount(uint32_t value = 1) { mDrawCount += static_cast<int32_t>(value); }
  virtual int32_t drawCount() const { return mDrawCount; }
  // Batches in the pool (for tests and statistics).
  size_t numQuadBatches() const { return mQuadBatches.size(); }
  // The batch being filled (benchmarks measure the batching without drawing); it keeps floats only.
  display::QuadBatch& currentQuadBatch() { return *mQuadBatches[static_cast<size_t>(mCurrentQuadBatchID)]; }

  // Statics
  static void transformMatrixForObject(platform::geom::Matrix& matrix, display::DisplayObject& object);
  static void setDefaultBlendFactors(bool premultipliedAlpha);
  static void setBlendFactors(bool premultipliedAlpha, const std::string& blendMode = "normal");
  static void clearContext(uint32_t rgb = 0, double alpha = 0.0);
  // Assembles both sources (throws MissingContextError without a context when no program is given).
  static std::shared_ptr<platform::display3D::Program3D> assembleShader(
      const std::string& vertexShader, const std::string& fragmentShader,
      std::shared_ptr<platform::display3D::Program3D> resultProgram = nullptr);
  static std::string getTextureLookupFlags(const std::string& format, bool mipMapping, bool repeat = false,
                                           const std::string& smoothing = "bilinear");

 private:
  void trimQuadBatches();
  // batchChildQuad under the model-view and blend mode given (the support's own, read once for a run).
  void addChildQuad(display::Quad& quad, double parentAlpha, const platform::geom::Matrix& modelView,
                    int32_t blendModeId);

  platform::geom::Matrix mProjectionMatrix;
  platform::geom::Matrix mModelViewMatrix;
  platform::geom::Matrix mMvpMatrix;
  std::vector<platform::geom::Matrix> mMatrixStack;
  int32_t mMatrixStackSize = 0;

  platform::geom::Matrix3D mProjectionMatrix3D;
  platform::geom::Matrix3D mModelViewMatrix3D;
  platform::geom::Matrix3D mMvpMatrix3D;
  std::vector<platform::geom::Matrix3D> mMatrixStack3D;
  int32_t mMatrixStack3DSize = 0;

  int32_t mDrawCount = 0;
  int32_t mBlendModeId = InternedNames::NORMAL;
  std::shared_ptr<textures::Texture> mRenderTarget;

  std::vector<platform::geom::Rectangle> mClipRectStack;
  int32_t mClipRectStackSize = 0;

  std::vector<std::shared_ptr<display::QuadBatch>> mQuadBatches;
  int32_t mCurrentQuadBatchID = 0;
};

}  // namespace engine::core
