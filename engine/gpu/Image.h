#pragma once
#include <memory>
#include <string>

#include "engine/gpu/Quad.h"

namespace platform::display {
class Bitmap;
}
namespace engine::textures {
class Texture;
}

namespace engine::display {

// A textured quad. Keeps a cache of its vertices as the texture adjusts them (sub-texture
// coordinates, frame offsets), rebuilt only after a change.
class Image : public Quad {
 public:
  // Throws ArgumentError "Texture cannot be null".
  explicit Image(std::shared_ptr<textures::Texture> texture);

  std::string className() const override { return "engine.display::Image"; }

  virtual void readjustSize();
  virtual void setTexCoords(int32_t vertexID, const platform::geom::Point& coords);
  virtual void setTexCoordsTo(int32_t vertexID, double u, double v);
  virtual platform::geom::Point getTexCoords(int32_t vertexID, platform::geom::Point* resultPoint = nullptr) const;
  virtual const std::shared_ptr<textures::Texture>& texture() const { return mTexture; }
  virtual void setTexture(std::shared_ptr<textures::Texture> value);
  virtual const std::string& smoothing() const { return core::InternedNames::nameOf(mSmoothingId); }
  // Throws ArgumentError "Invalid smoothing mode: <value>".
  virtual void setSmoothing(const std::string& value);

  void copyVertexDataTo(utils::VertexData& targetData, int32_t targetVertexID = 0) override;
  void copyVertexDataTransformedTo(utils::VertexData& targetData, int32_t targetVertexID = 0,
                                   const platform::geom::Matrix* matrix = nullptr) override;
  const utils::VertexData& batchVertexData() override;

  static std::shared_ptr<Image> fromBitmap(const platform::display::Bitmap& bitmap, bool generateMipMaps = true,
                                           double scale = 1);

  // How often the vertex cache was rebuilt (for tests of the cache).
  int cacheRebuilds() const { return mCacheRebuilds; }

 protected:
  void onVertexDataChanged() override {
    Quad::onVertexDataChanged();
    mVertexDataCacheInvalid = true;
  }

 private:
  utils::VertexData mVertexDataCache;
  bool mVertexDataCacheInvalid = true;
  int mCacheRebuilds = 0;
};

}  // namespace engine::display
