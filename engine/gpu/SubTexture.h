#pragma once
#include <memory>
#include <optional>

#include "engine/gpu/Texture.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace engine::textures {

// A rectangular region of another texture, possibly rotated by 90 degrees and trimmed (with a frame
// describing the untrimmed picture). Owns no GPU memory; maps coordinates into the root texture.
class SubTexture : public Texture {
 public:
  // A null parent is a TypeError.
  SubTexture(std::shared_ptr<Texture> parent, const platform::geom::Rectangle* region = nullptr,
             bool ownsParent = false, const platform::geom::Rectangle* frame = nullptr, bool rotated = false);

  void dispose() override;
  // With a frame, refuses any count but 4 (ArgumentError) before it changes anything.
  void adjustVertexData(utils::VertexData& vertexData, int32_t vertexID, int32_t count) override;
  void adjustTexCoords(std::vector<double>& texCoords, int32_t startIndex = 0, int32_t stride = 0,
                       int32_t count = -1) override;

  virtual const std::shared_ptr<Texture>& parent() const { return mParent; }
  virtual bool ownsParent() const { return mOwnsParent; }
  virtual bool rotated() const { return mRotated; }
  virtual const platform::geom::Rectangle& region() const { return mRegion; }
  virtual platform::geom::Rectangle clipping() const;
  virtual const platform::geom::Matrix& transformationMatrix() const { return mTransformationMatrix; }

  const platform::geom::Rectangle* frame() const override { return mFrame ? &*mFrame : nullptr; }
  bool repeat() const override { return mParent->repeat(); }
  double width() const override { return mWidth; }
  double height() const override { return mHeight; }
  double nativeWidth() const override { return mWidth * scale(); }
  double nativeHeight() const override { return mHeight * scale(); }
  double scale() const override { return mParent->scale(); }
  const std::shared_ptr<platform::display3D::textures::TextureBase>& base() const override {
    return mParent->base();
  }
  ConcreteTexture* root() const override { return mParent->root(); }
  const std::string& format() const override { return mParent->format(); }
  bool mipMapping() const override { return mParent->mipMapping(); }
  bool premultipliedAlpha() const override { return mParent->premultipliedAlpha(); }

  std::string className() const override { return "engine.textures::SubTexture"; }

 private:
  std::shared_ptr<Texture> mParent;
  bool mOwnsParent;
  platform::geom::Rectangle mRegion;
  std::optional<platform::geom::Rectangle> mFrame;
  bool mRotated;
  double mWidth;
  double mHeight;
  platform::geom::Matrix mTransformationMatrix;
};

}  // namespace engine::textures
