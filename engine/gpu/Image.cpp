/*
 * Builds a textured quad sized to its texture's frame, with texture coordinates spanning the whole
 * texture. It also keeps a second copy of its vertices as the texture has adjusted them. That copy
 * is rebuilt lazily by batchVertexData after any vertex change, and both copying methods and
 * batching read from it rather than from the plain vertices.
 */
#include "engine/gpu/Image.h"

#include "engine/gpu/RenderSupport.h"
#include "engine/gpu/Texture.h"
#include "engine/gpu/TextureSmoothing.h"
#include "platform/Errors.h"

namespace engine::display {

namespace {
// Every argument of the base's initialiser goes through this: their order is unspecified, so each one
// must refuse a null texture before it is read.
const textures::Texture& checked(const std::shared_ptr<textures::Texture>& texture) {
  if (!texture) throw platform::ArgumentError("Texture cannot be null");
  return *texture;
}
// A texture with a frame, such as a trimmed region, takes the frame's size; otherwise the
// texture's own size is used.
double frameOrWidth(const textures::Texture& t) { return t.frame() ? t.frame()->width : t.width(); }
double frameOrHeight(const textures::Texture& t) { return t.frame() ? t.frame()->height : t.height(); }
}  // namespace

// The base initialiser has already refused a null texture before the member initialiser
// dereferences it; the cache starts with no vertices.
Image::Image(std::shared_ptr<textures::Texture> texture)
    : Quad(frameOrWidth(checked(texture)), frameOrHeight(checked(texture)), 0xffffff,
           checked(texture).premultipliedAlpha()),
      mVertexDataCache(0, texture->premultipliedAlpha()) {
  mTexture = std::move(texture);
  mSmoothingId = core::InternedNames::BILINEAR;
  // Coordinates span 0..1 here; the texture maps them into its own region only when the cache is
  // built.
  mVertexData.setTexCoords(0, 0.0, 0.0);
  mVertexData.setTexCoords(1, 1.0, 0.0);
  mVertexData.setTexCoords(2, 0.0, 1.0);
  mVertexData.setTexCoords(3, 1.0, 1.0);
}

// Resets the corners to the current texture's frame size, for example after setTexture with a
// texture of another size, which does not resize the image by itself.
void Image::readjustSize() {
  const double width = frameOrWidth(*mTexture), height = frameOrHeight(*mTexture);
  mVertexData.setPosition(0, 0.0, 0.0);
  mVertexData.setPosition(1, width, 0.0);
  mVertexData.setPosition(2, 0.0, height);
  mVertexData.setPosition(3, width, height);
  onVertexDataChanged();
}

void Image::setTexCoords(int32_t vertexID, const platform::geom::Point& coords) {
  mVertexData.setTexCoords(vertexID, coords.x, coords.y);
  onVertexDataChanged();
}

void Image::setTexCoordsTo(int32_t vertexID, double u, double v) {
  mVertexData.setTexCoords(vertexID, u, v);
  onVertexDataChanged();
}

// Writes into resultPoint when one is given and returns a copy either way.
platform::geom::Point Image::getTexCoords(int32_t vertexID, platform::geom::Point* resultPoint) const {
  platform::geom::Point local;
  platform::geom::Point& result = resultPoint ? *resultPoint : local;
  mVertexData.getTexCoords(vertexID, result);
  return result;
}

void Image::setTexture(std::shared_ptr<textures::Texture> value) {
  if (!value) throw platform::ArgumentError("Texture cannot be null");
  // Passing the same texture again leaves the vertices and the cache untouched.
  if (value == mTexture) return;
  mTexture = std::move(value);
  // Both copies follow the new texture's premultiplication; the cache is then rebuilt in any case
  // through onVertexDataChanged.
  mVertexData.setPremultipliedAlpha(mTexture->premultipliedAlpha(), true);
  mVertexDataCache.setPremultipliedAlpha(mTexture->premultipliedAlpha(), false);
  onVertexDataChanged();
}

void Image::setSmoothing(const std::string& value) {
  if (!textures::TextureSmoothing::isValid(value)) throw platform::ArgumentError("Invalid smoothing mode: " + value);
  // Stored as an interned number, which batching compares instead of the string.
  mSmoothingId = core::InternedNames::idOf(value);
}

// Goes through the adjusted cache, so targets receive the texture's coordinates rather than the
// plain 0..1 ones.
void Image::copyVertexDataTo(utils::VertexData& targetData, int32_t targetVertexID) {
  copyVertexDataTransformedTo(targetData, targetVertexID, nullptr);
}

void Image::copyVertexDataTransformedTo(utils::VertexData& targetData, int32_t targetVertexID,
                                        const platform::geom::Matrix* matrix) {
  batchVertexData().copyTransformedTo(targetData, targetVertexID, matrix, 0, 4);
}

const utils::VertexData& Image::batchVertexData() {
  // Rebuilt at most once per change; cacheRebuilds counts each rebuild.
  if (mVertexDataCacheInvalid) {
    mVertexDataCacheInvalid = false;
    ++mCacheRebuilds;
    // Sized on first use rather than in the constructor: images made one after another then lie closer
    // together, without a block of their own between them.
    if (mVertexDataCache.numVertices() == 0) mVertexDataCache.numVertices(4);
    mVertexData.copyTo(mVertexDataCache);
    // The texture adjusts only the cache; mVertexData keeps the unadjusted coordinates, so later
    // changes start from them again.
    mTexture->adjustVertexData(mVertexDataCache, 0, 4);
  }
  return mVertexDataCache;
}

// Creates a texture from the bitmap and wraps it in a new image.
std::shared_ptr<Image> Image::fromBitmap(const platform::display::Bitmap& bitmap, bool generateMipMaps, double scale) {
  return std::make_shared<Image>(
      textures::Texture::fromBitmap(bitmap, generateMipMaps, false, scale, "bgra", false));
}

}  // namespace engine::display
