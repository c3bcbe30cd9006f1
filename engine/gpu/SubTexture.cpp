/*
 * Lets one texture show a rectangular part of another. The constructor builds a matrix that maps
 * this texture's 0..1 coordinates into its parent's 0..1 coordinates; the region is turned a
 * quarter first when it is rotated. adjustTexCoords joins those matrices up the chain of nested
 * SubTextures and rewrites texture coordinates in place. adjustVertexData runs that on a vertex
 * range, and when there is a frame it moves the four quad corners so the trimmed picture sits
 * inside the untrimmed frame. A scratch point and matrix are kept at file level and reused by
 * every call on every instance.
 */
#include "engine/gpu/SubTexture.h"

#include <cmath>

#include "engine/gpu/VertexData.h"
#include "engine/scene/MatrixUtil.h"
#include "engine/scene/RectangleUtil.h"
#include "platform/Errors.h"
#include "platform/Number.h"

namespace engine::textures {

using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {
// Overwritten by each adjustTexCoords call; no value carries over between calls.
Point sTexCoords;
Matrix sMatrix;
}  // namespace

SubTexture::SubTexture(std::shared_ptr<Texture> parent, const Rectangle* region, bool ownsParent,
                       const Rectangle* frame, bool rotated)
    : mParent(std::move(parent)), mOwnsParent(ownsParent), mRotated(rotated) {
  if (!mParent) throw platform::TypeError("Parent texture must not be null");
  // With no region, the whole parent is covered.
  mRegion = region ? *region : Rectangle(0, 0, mParent->width(), mParent->height());
  if (frame) mFrame = *frame;
  // A rotated region swaps its sides: a 100x40 region stored rotated gives a 40x100 texture.
  mWidth = rotated ? mRegion.height : mRegion.width;
  mHeight = rotated ? mRegion.width : mRegion.height;

  mTransformationMatrix.identity();
  // The shift then quarter turn map (u, v) to (1 - v, u), so (0,0) lands on (1,0) and (0,1) on
  // (0,0).
  if (rotated) {
    mTransformationMatrix.translate(0, -1);
    mTransformationMatrix.rotate(M_PI / 2.0);
  }
  // Scaling then offsetting places the unit square on the region. Parent 256x256, region (64, 32,
  // 128, 64): (0,0) becomes (0.25, 0.125) and (1,1) becomes (0.75, 0.375).
  mTransformationMatrix.scale(mRegion.width / mParent->width(), mRegion.height / mParent->height());
  mTransformationMatrix.translate(mRegion.x / mParent->width(), mRegion.y / mParent->height());
}

void SubTexture::dispose() {
  // Texture::empty hands its padded native texture to a SubTexture that owns it, so disposing that
  // SubTexture also frees the GPU texture.
  if (mOwnsParent) mParent->dispose();
  Texture::dispose();
}

// Uses only this level's matrix, so the result is relative to the direct parent, not to the root.
// For a rotated region the mapped (0,0) lies right of the mapped (1,1), which gives a negative raw
// width before normalize.
Rectangle SubTexture::clipping() const {
  Point topLeft, bottomRight;
  utils::MatrixUtil::transformCoords(mTransformationMatrix, 0.0, 0.0, &topLeft);
  utils::MatrixUtil::transformCoords(mTransformationMatrix, 1.0, 1.0, &bottomRight);
  Rectangle clipping(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
  utils::RectangleUtil::normalize(clipping);
  return clipping;
}

void SubTexture::adjustVertexData(utils::VertexData& vertexData, int32_t vertexID, int32_t count) {
  // Both checks run before anything is written, so a refused call leaves the vertex data
  // unchanged.
  if (mFrame && count != 4) throw platform::ArgumentError("Textures with a frame can only be used on quads");
  if (vertexID < 0 || count < 0 || vertexID + count > vertexData.numVertices())
    throw platform::RangeError("Invalid vertex range");

  // Texture coordinates start at TEXCOORD_OFFSET inside the first vertex. The stride skips every
  // other element of a vertex, so each step moves exactly one vertex.
  adjustTexCoords(vertexData.rawData(), vertexID * utils::VertexData::ELEMENTS_PER_VERTEX +
                                            utils::VertexData::TEXCOORD_OFFSET,
                  utils::VertexData::ELEMENTS_PER_VERTEX - 2, count);
  if (!mFrame) return;

  const Rectangle& frame = *mFrame;
  // Corners are taken as top-left, top-right, bottom-left, bottom-right. Frame (-10, -5, 120, 60)
  // on a 100x50 texture gives deltaRight 10 and deltaBottom 5, so a 120x60 quad shrinks to 100x50,
  // inset by 10 and 5.
  const double deltaRight = frame.width + frame.x - mWidth;
  const double deltaBottom = frame.height + frame.y - mHeight;
  vertexData.translateVertex(vertexID, -frame.x, -frame.y);
  vertexData.translateVertex(vertexID + 1, -deltaRight, -frame.y);
  vertexData.translateVertex(vertexID + 2, -frame.x, -deltaBottom);
  vertexData.translateVertex(vertexID + 3, -deltaRight, -deltaBottom);
}

void SubTexture::adjustTexCoords(std::vector<double>& texCoords, int32_t startIndex, int32_t stride, int32_t count) {
  const int32_t step = 2 + stride;
  const int32_t length = static_cast<int32_t>(texCoords.size());
  // A negative count means every pair from startIndex to the end. Length 20, start 2, stride 3
  // (step 5): (20 - 2 - 2) / 5 + 1 = 4.2, truncated to 4 pairs at 2, 7, 12 and 17.
  if (count < 0) count = platform::toInt32((length - startIndex - 2) / static_cast<double>(step) + 1);
  const int32_t endIndex = startIndex + step * count;
  // endIndex - step + 1 is the index of the last pair's second value. In the example above that is
  // 18, which must be below the length of 20.
  if (startIndex < 0 || (count > 0 && endIndex - step + 1 >= length))
    throw platform::RangeError("Texture coordinates out of range");

  sMatrix.identity();
  // Starts with this texture's matrix, then appends each ancestor's. A coordinate therefore goes
  // from the innermost region out to the first parent that is not a SubTexture.
  for (const SubTexture* texture = this; texture;
       texture = dynamic_cast<const SubTexture*>(texture->mParent.get()))
    sMatrix.concat(texture->mTransformationMatrix);

  for (int32_t i = startIndex; i < endIndex; i += step) {
    utils::MatrixUtil::transformCoords(sMatrix, texCoords[i], texCoords[i + 1], &sTexCoords);
    texCoords[i] = sTexCoords.x;
    texCoords[i + 1] = sTexCoords.y;
  }
}

}  // namespace engine::textures
