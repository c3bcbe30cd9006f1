#pragma once
#include <cstdint>
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/gpu/ContextSubscription.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/VertexData.h"
#include "engine/scene/DisplayObject.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Rectangle.h"

namespace platform::display3D {
class Context3D;
class IndexBuffer3D;
class Program3D;
class Stage3D;
class VertexBuffer3D;
}  // namespace platform::display3D
namespace engine::textures {
class Texture;
}
namespace engine::core {
class RenderSupport;
}

namespace engine::display {

class Image;

// Up to MAX_NUM_QUADS quads of one render state (texture base, repeat, smoothing, tint, blend mode)
// in one vertex and one index buffer, drawn with one call. Also a display object of its own.
class QuadBatch : public DisplayObject {
 public:
  static constexpr int32_t MAX_NUM_QUADS = 16383;

  QuadBatch();
  ~QuadBatch() override;

  void dispose() override;
  virtual std::shared_ptr<QuadBatch> clone() const;

  // Filling
  virtual void reset();
  virtual void addQuad(Quad& quad, double parentAlpha = 1.0,
                       const std::shared_ptr<textures::Texture>& texture = nullptr, const std::string& smoothing = {},
                       const platform::geom::Matrix* modelViewMatrix = nullptr, const std::string& blendMode = {});
  virtual void addImage(Image& image, double parentAlpha = 1.0,
                        const platform::geom::Matrix* modelViewMatrix = nullptr, const std::string& blendMode = {});
  // Throws RangeError when the quads would not fit into one batch (nothing is copied then).
  virtual void addQuadBatch(QuadBatch& quadBatch, double parentAlpha = 1.0,
                            const platform::geom::Matrix* modelViewMatrix = nullptr,
                            const std::string& blendMode = {});
  virtual bool isStateChange(bool tinted, double parentAlpha, const textures::Texture* texture,
                             const std::string& smoothing, const std::string& blendMode, int32_t numQuads = 1) const;
  // The render walk's forms of isStateChange and addQuad: names by number (InternedNames), the quad's
  // corners from its cache.
  bool isStateChangeById(bool tinted, double parentAlpha, const textures::Texture* texture, int32_t smoothingId,
                         int32_t blendModeId, int32_t numQuads = 1) const;
  void addQuadById(Quad& quad, double parentAlpha, const std::shared_ptr<textures::Texture>& texture,
                   int32_t smoothingId, const platform::geom::Matrix& modelViewMatrix, int32_t blendModeId);

  // Per-quad and per-vertex access; indices outside the capacity are a RangeError.
  virtual void transformQuad(int32_t quadID, const platform::geom::Matrix& matrix);
  virtual uint32_t getVertexColor(int32_t quadID, int32_t vertexID) const;
  virtual void setVertexColor(int32_t quadID, int32_t vertexID, uint32_t color);
  virtual double getVertexAlpha(int32_t quadID, int32_t vertexID) const;
  virtual void setVertexAlpha(int32_t quadID, int32_t vertexID, double alpha);
  virtual uint32_t getQuadColor(int32_t quadID) const;
  virtual void setQuadColor(int32_t quadID, uint32_t color);
  virtual double getQuadAlpha(int32_t quadID) const;
  virtual void setQuadAlpha(int32_t quadID, double alpha);
  virtual void setQuad(double quadID, Quad& quad);
  virtual platform::geom::Rectangle getQuadBounds(int32_t quadID,
                                                  const platform::geom::Matrix* transformationMatrix = nullptr) const;

  // Properties
  virtual int32_t numQuads() const { return mNumQuads; }
  virtual bool tinted() const { return mTinted; }
  virtual const std::shared_ptr<textures::Texture>& texture() const { return mTexture; }
  virtual const std::string& smoothing() const { return core::InternedNames::nameOf(mSmoothingId); }
  int32_t smoothingId() const { return mSmoothingId; }
  virtual bool premultipliedAlpha() const { return mVertexData.premultipliedAlpha(); }
  virtual bool batchable() const { return mBatchable; }
  virtual void batchable(bool value) { mBatchable = value; }
  virtual int32_t capacity() const { return mVertexData.numVertices() / 4; }
  virtual void capacity(int32_t value);

  // Drawing
  using DisplayObject::getBounds;
  Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const override;
  void render(core::RenderSupport& support, double parentAlpha) override;
  virtual void renderCustom(const platform::geom::Matrix3D& mvpMatrix, double parentAlpha = 1.0,
                            const std::string& blendMode = {});
  // Makes and fills the GPU buffers now, when the next drawing would have to (nothing without a valid
  // context): a batch made ahead of time then draws its first frame without making them.
  void prepareBuffers();

  // Flattening: the subtree of `object` as batches in its own space.
  static void compile(DisplayObject& object, std::vector<std::shared_ptr<QuadBatch>>& quadBatches);
  static void optimize(std::vector<std::shared_ptr<QuadBatch>>& quadBatches);

  static std::string getImageProgramName(bool tinted, bool mipMap = true, bool repeat = false,
                                         const std::string& format = "bgra",
                                         const std::string& smoothing = "bilinear");

  // The vertex data as doubles; not kept for the quads added one at a time to a batch that keeps floats only.
  const utils::VertexData& vertexData() const { return mVertexData; }
  // For batches only ever drawn (the render support's own): quads added one at a time are written as the
  // floats the upload sends, without their doubles. Per-quad access and copying the batch would see stale
  // doubles, so such a batch is not handed out for them.
  void keepFloatsOnly(bool value) { mFloatsOnly = value; }
  bool keepsFloatsOnly() const { return mFloatsOnly; }
  // The quads in use as the 32-bit floats the vertex buffer receives; only quads changed since the
  // last call are converted again.
  std::span<const float> vertexFloats();
  std::string className() const override { return "engine.display::QuadBatch"; }

 private:
  static constexpr const char* QUAD_PROGRAM_NAME = "QB_q";

  void onContextCreated();
  void onContextEvent(platform::events::NativeEvent& event);
  static const std::string& getImageProgramNameRef(bool tinted, bool mipMap, bool repeat, const std::string& format,
                                                   const std::string& smoothing);
  void expand();
  void createBuffers();
  void destroyBuffers();
  void syncBuffers();
  std::shared_ptr<platform::display3D::Program3D> getProgram(bool tinted);
  void checkQuad(int32_t quadID) const;
  // The floats of this quad and all after it must be converted again.
  void invalidateFloats(int32_t quadID) { mFloatQuads = std::min(mFloatQuads, quadID); }
  // Converts the quads appended since the last conversion when those before them are current.
  void appendFloats(int32_t firstQuad);
  bool isTextureStateChange(const textures::Texture& texture) const;
  // Quads added to a batch that keeps doubles.
  void addQuadDoubles(Quad& quad, double alpha, const platform::geom::Matrix& modelViewMatrix);
  // The first quad sets the batch's state.
  void takeState(Quad& quad, double parentAlpha, const std::shared_ptr<textures::Texture>& texture,
                 int32_t smoothingId, int32_t blendModeId);
  static int32_t compileObject(DisplayObject& object, std::vector<std::shared_ptr<QuadBatch>>& quadBatches,
                               int32_t quadBatchID, const platform::geom::Matrix& transformationMatrix,
                               double alpha = 1.0, const std::string& blendMode = {},
                               bool ignoreCurrentFilter = false);

  int32_t mNumQuads = 0;
  bool mSyncRequired = false;
  bool mBatchable = false;
  bool mTinted = false;
  bool mFloatsOnly = false;
  std::shared_ptr<textures::Texture> mTexture;
  int32_t mSmoothingId = core::InternedNames::EMPTY;
  std::shared_ptr<platform::display3D::VertexBuffer3D> mVertexBuffer;
  std::vector<uint32_t> mIndexData;
  std::shared_ptr<platform::display3D::IndexBuffer3D> mIndexBuffer;
  utils::VertexData mVertexData{0, true};
  // The vertex data as 32-bit floats, converted while the quads are added (the values are still in
  // the cache then); the first mFloatQuads quads are current.
  std::vector<float> mFloatData;
  int32_t mFloatQuads = 0;
  // On the surface of the host current at creation, so that it unregisters from there even when no
  // host is current any more (or the surface is gone).
  core::ContextSubscription mContextSubscription;
};

// Inline: the render walk batches every quad through these.

inline bool QuadBatch::isStateChangeById(bool tinted, double parentAlpha, const textures::Texture* texture,
                                         int32_t smoothingId, int32_t blendModeId, int32_t numQuads) const {
  if (mNumQuads == 0) return false;
  if (mNumQuads + numQuads > MAX_NUM_QUADS) return true;
  if (!mTexture && !texture) return this->blendModeId() != blendModeId;
  if (!mTexture || !texture) return true;
  // One texture has one base and one repeat flag: only different textures need comparing.
  if (mTexture.get() != texture && isTextureStateChange(*texture)) return true;
  if (mSmoothingId != smoothingId) return true;
  if (mTinted != (tinted || parentAlpha != 1.0)) return true;
  return this->blendModeId() != blendModeId;
}

// Always inlined: the render walk's one call per quad does all the batching.
[[gnu::always_inline]] inline void QuadBatch::addQuadById(Quad& quad, double parentAlpha,
                                                          const std::shared_ptr<textures::Texture>& texture,
                                                          int32_t smoothingId,
                                                          const platform::geom::Matrix& modelViewMatrix,
                                                          int32_t blendModeId) {
  const double alpha = parentAlpha * quad.alpha();
  if (mNumQuads + 1 > mVertexData.numVertices() / 4) expand();
  if (mNumQuads == 0) takeState(quad, parentAlpha, texture, smoothingId, blendModeId);

  constexpr size_t kPerQuad = QuadVertices::NUM_FLOATS;
  const bool floatsCurrent = mFloatQuads == mNumQuads;
  // A clone gets its vertices without a capacity change.
  if (floatsCurrent && mFloatData.size() < static_cast<size_t>(mNumQuads + 1) * kPerQuad)
    mFloatData.resize(static_cast<size_t>(mVertexData.numVertices()) * utils::VertexData::ELEMENTS_PER_VERTEX);
  if (mFloatsOnly && floatsCurrent) {
    // Straight from the quad's cached corners into the floats the upload sends.
    quad.batchVertices().write(mFloatData.data() + static_cast<size_t>(mNumQuads) * kPerQuad, modelViewMatrix, alpha,
                               mVertexData.premultipliedAlpha());
  } else {
    addQuadDoubles(quad, alpha, modelViewMatrix);
  }
  mSyncRequired = true;
  if (floatsCurrent) mFloatQuads = mNumQuads + 1;
  ++mNumQuads;
}

}  // namespace engine::display
