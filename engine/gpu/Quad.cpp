/*
 * Implements a four-vertex coloured rectangle. Colour and alpha setters edit the vertex data, call
 * onVertexDataChanged so the cached batch vertices are rebuilt, and keep mQuadTinted in step so
 * batching can tell quickly whether vertex colours matter. Bounds take a shortcut for the quad's
 * own space and its parent's space and fall back to a full transformation otherwise; drawing hands
 * the quad to the render support.
 */
#include "engine/gpu/Quad.h"

#include "engine/gpu/RenderSupport.h"
#include "engine/scene/DisplayObjectContainer.h"
#include "engine/scene/Stage.h"
#include "platform/Errors.h"

namespace engine::display {

namespace {
// Scratch values shared by the getBounds calls of all quads.
platform::geom::Point sHelperPoint;
platform::geom::Vector3D sHelperPoint3D;
platform::geom::Matrix sHelperMatrix;
platform::geom::Matrix3D sHelperMatrix3D;
}  // namespace

Quad::Quad(double width, double height, uint32_t color, bool premultipliedAlpha)
    : mVertexData(4, premultipliedAlpha) {
  // Any colour but white tints the quad.
  mQuadTinted = color != 0xffffff;
  setDrawnAsQuad();
  // Zero in either dimension is refused; negative sizes pass.
  if (width == 0.0 || height == 0.0) throw platform::ArgumentError("Invalid size: width and height must not be zero");
  mVertexData.setPosition(0, 0.0, 0.0);
  mVertexData.setPosition(1, width, 0.0);
  mVertexData.setPosition(2, 0.0, height);
  mVertexData.setPosition(3, width, height);
  mVertexData.setUniformColor(color);
  // Subclasses under construction are not reached by virtual calls here; Image marks its own cache.
  onVertexDataChanged();
}

void Quad::setVertexColor(int32_t vertexID, uint32_t color) {
  mVertexData.setColor(vertexID, color);
  onVertexDataChanged();
  // A non-white colour tints at once; white needs the other vertices checked.
  mQuadTinted = color != 0xffffff ? true : mVertexData.tinted();
}

void Quad::setVertexAlpha(int32_t vertexID, double alpha) {
  mVertexData.setAlpha(vertexID, alpha);
  onVertexDataChanged();
  mQuadTinted = alpha != 1.0 ? true : mVertexData.tinted();
}

void Quad::setColor(uint32_t value) {
  mVertexData.setUniformColor(value);
  onVertexDataChanged();
  // The object's alpha counts too: white at alpha 0.5 still leaves the quad tinted.
  if (value != 0xffffff || alpha() != 1.0)
    mQuadTinted = true;
  else
    mQuadTinted = mVertexData.tinted();
}

void Quad::setAlpha(double value) {
  DisplayObject::setAlpha(value);
  mQuadTinted = value < 1.0 ? true : mVertexData.tinted();
}

void Quad::copyVertexDataTo(utils::VertexData& targetData, int32_t targetVertexID) {
  mVertexData.copyTo(targetData, targetVertexID);
}

void Quad::copyVertexDataTransformedTo(utils::VertexData& targetData, int32_t targetVertexID,
                                       const platform::geom::Matrix* matrix) {
  mVertexData.copyTransformedTo(targetData, targetVertexID, matrix, 0, 4);
}

platform::geom::Rectangle Quad::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  Rectangle local;
  Rectangle& result = resultRect ? *resultRect : local;
  if (targetSpace == this) {
    // Vertex 3 is the far corner, so its position is the quad's size.
    mVertexData.getPosition(3, sHelperPoint);
    result.setTo(0.0, 0.0, sHelperPoint.x, sHelperPoint.y);
  } else if (targetSpace && targetSpace == static_cast<const DisplayObject*>(parent()) && rotation() == 0.0 &&
             skewX() == 0.0 && skewY() == 0.0) {
    // The parent space without rotation or skew needs only scale and pivot. For example, x 10,
    // pivotX 5, scaleX -2 and width 20 give x 20 and width -40, which is flipped to x -20 and
    // width 40.
    const double sx = scaleX(), sy = scaleY();
    mVertexData.getPosition(3, sHelperPoint);
    result.setTo(x() - pivotX() * sx, y() - pivotY() * sy, sHelperPoint.x * sx, sHelperPoint.y * sy);
    if (sx < 0) {
      result.width *= -1;
      result.x -= result.width;
    }
    if (sy < 0) {
      result.height *= -1;
      result.y -= result.height;
    }
  } else if (is3D() && stage()) {
    // In 3D, vertices are projected from the stage camera's position in the target space.
    stage()->getCameraPosition(targetSpace, &sHelperPoint3D);
    getTransformationMatrix3D(targetSpace, &sHelperMatrix3D);
    mVertexData.getBoundsProjected(result, &sHelperMatrix3D, &sHelperPoint3D, 0, 4);
  } else {
    // Otherwise the full matrix transforms the four vertices.
    getTransformationMatrix(targetSpace, &sHelperMatrix);
    mVertexData.getBounds(result, &sHelperMatrix, 0, 4);
  }
  return result;
}

void Quad::render(core::RenderSupport& support, double parentAlpha) {
  // Passes the texture and the smoothing by number, so batching compares them without strings.
  support.batchQuadById(*this, parentAlpha, mTexture, mSmoothingId);
}

}  // namespace engine::display
