#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/gpu/QuadVertices.h"
#include "engine/gpu/VertexData.h"
#include "engine/scene/DisplayObject.h"

namespace engine::textures {
class Texture;
}

namespace engine::display {

// A coloured rectangle of four vertices, each with its own colour and alpha. Drawing hands it to the
// render support's batching; it never talks to the GPU itself.
class Quad : public DisplayObject {
 public:
  // Throws ArgumentError "Invalid size: width and height must not be zero".
  Quad(double width, double height, uint32_t color = 0xffffff, bool premultipliedAlpha = true);

  std::string className() const override { return "engine.display::Quad"; }

  virtual uint32_t getVertexColor(int32_t vertexID) const { return mVertexData.getColor(vertexID); }
  virtual void setVertexColor(int32_t vertexID, uint32_t color);
  virtual double getVertexAlpha(int32_t vertexID) const { return mVertexData.getAlpha(vertexID); }
  virtual void setVertexAlpha(int32_t vertexID, double alpha);
  virtual uint32_t color() const { return mVertexData.getColor(0); }
  virtual void setColor(uint32_t value);
  void setAlpha(double value) override;

  virtual void copyVertexDataTo(utils::VertexData& targetData, int32_t targetVertexID = 0);
  virtual void copyVertexDataTransformedTo(utils::VertexData& targetData, int32_t targetVertexID = 0,
                                           const platform::geom::Matrix* matrix = nullptr);
  // The vertices batching copies (an image's include its texture coordinates).
  virtual const utils::VertexData& batchVertexData() { return mVertexData; }
  // The corners of batchVertexData() as batching reads them; rebuilt after a change of the vertex data.
  const QuadVertices& batchVertices() {
    if (!mBatchVerticesValid) {
      mBatchVertices.assign(batchVertexData());
      mBatchVerticesValid = true;
    }
    return mBatchVertices;
  }
  // Final, like the matrix, visibility and drawing below: the render walk batches quads directly.
  virtual bool tinted() const final { return mQuadTinted; }
  virtual bool premultipliedAlpha() const { return mVertexData.premultipliedAlpha(); }
  // The texture drawn (null for a plain quad) and the smoothing by number (InternedNames).
  const std::shared_ptr<textures::Texture>& batchTexture() const { return mTexture; }
  int32_t batchSmoothingId() const { return mSmoothingId; }

  const Matrix& transformationMatrix() const final { return DisplayObject::transformationMatrix(); }
  bool hasVisibleArea() const final { return DisplayObject::hasVisibleArea(); }
  using DisplayObject::getBounds;
  Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const override;
  void render(core::RenderSupport& support, double parentAlpha) final;

 protected:
  // Called after every change of the vertex data; overrides call this one too.
  virtual void onVertexDataChanged() { mBatchVerticesValid = false; }

  // What batching reads comes first, right after the object's state (its tint lies with the alpha).
 private:
  bool mBatchVerticesValid = false;

 protected:
  // Set by textured subclasses.
  int32_t mSmoothingId = core::InternedNames::EMPTY;
  std::shared_ptr<textures::Texture> mTexture;

 private:
  QuadVertices mBatchVertices;

 protected:
  utils::VertexData mVertexData;
};

}  // namespace engine::display
