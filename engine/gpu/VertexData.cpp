#include "engine/gpu/VertexData.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/scene/MathUtil.h"
#include "engine/scene/MatrixUtil.h"
#include "platform/Errors.h"
#include "platform/Number.h"

namespace engine::utils {

using platform::geom::Matrix;
using platform::geom::Matrix3D;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::geom::Vector3D;

namespace {
constexpr int E = VertexData::ELEMENTS_PER_VERTEX;
constexpr int C = VertexData::COLOR_OFFSET;
constexpr int T = VertexData::TEXCOORD_OFFSET;
}  // namespace

VertexData::VertexData(int numVertices, bool premultipliedAlpha) : mPremultipliedAlpha(premultipliedAlpha) {
  this->numVertices(numVertices);
}

void VertexData::checkIndex(int vertexID) const {
  if (vertexID < 0 || vertexID >= mNumVertices) throw platform::RangeError("Invalid vertex index");
}

int VertexData::clampCount(int vertexID, int numVertices) const {
  if (vertexID < 0 || vertexID > mNumVertices) throw platform::RangeError("Invalid vertex index");
  if (numVertices < 0 || vertexID + numVertices > mNumVertices) numVertices = mNumVertices - vertexID;
  return numVertices;
}

void VertexData::numVertices(int value) {
  if (value < 0) throw platform::RangeError("Invalid vertex count");
  const size_t oldSize = mRawData.size();
  mRawData.resize(static_cast<size_t>(value) * E, 0.0);
  for (size_t i = oldSize; i < mRawData.size(); i += E) mRawData[i + C + 3] = 1.0;
  mNumVertices = value;
}

std::unique_ptr<VertexData> VertexData::clone(int vertexID, int numVertices) const {
  numVertices = clampCount(vertexID, numVertices);
  auto copy = std::make_unique<VertexData>(0, mPremultipliedAlpha);
  copy->mRawData.assign(mRawData.begin() + vertexID * E, mRawData.begin() + (vertexID + numVertices) * E);
  copy->mNumVertices = numVertices;
  return copy;
}

void VertexData::copyTo(VertexData& targetData, int targetVertexID, int vertexID, int numVertices) const {
  copyTransformedTo(targetData, targetVertexID, nullptr, vertexID, numVertices);
}

void VertexData::copyTransformedTo(VertexData& targetData, int targetVertexID, const Matrix* matrix, int vertexID,
                                   int numVertices) const {
  numVertices = clampCount(vertexID, numVertices);
  if (targetVertexID < 0 || targetVertexID + numVertices > targetData.mNumVertices)
    throw platform::RangeError("Target vertex data is too small");
  const double* src = mRawData.data() + vertexID * E;
  double* dst = targetData.mRawData.data() + targetVertexID * E;
  const int count = numVertices * E;
  if (!matrix) {
    std::copy(src, src + count, dst);
    return;
  }
  const double a = matrix->a, b = matrix->b, c = matrix->c, d = matrix->d, tx = matrix->tx, ty = matrix->ty;
  for (int i = 0; i < count; i += E) {
    const double x = src[i], y = src[i + 1];
    dst[i] = a * x + c * y + tx;
    dst[i + 1] = d * y + b * x + ty;
    std::copy(src + i + 2, src + i + E, dst + i + 2);
  }
}

void VertexData::append(const VertexData& data) {
  // Copy first: appending the data to itself must read the old contents.
  const std::vector<double> other(data.mRawData);
  mRawData.insert(mRawData.end(), other.begin(), other.end());
  mNumVertices += data.mNumVertices;
}

void VertexData::setPosition(int vertexID, double x, double y) {
  checkIndex(vertexID);
  mRawData[vertexID * E] = x;
  mRawData[vertexID * E + 1] = y;
}

void VertexData::getPosition(int vertexID, Point& position) const {
  checkIndex(vertexID);
  position.x = mRawData[vertexID * E];
  position.y = mRawData[vertexID * E + 1];
}

void VertexData::setColorAndAlpha(int vertexID, uint32_t color, double alpha) {
  checkIndex(vertexID);
  if (alpha < 0.001) alpha = 0.001;
  else if (alpha > 1.0) alpha = 1.0;
  const int offset = vertexID * E + C;
  const double m = mPremultipliedAlpha ? alpha : 1.0;
  mRawData[offset] = ((color >> 16) & 0xff) / 255.0 * m;
  mRawData[offset + 1] = ((color >> 8) & 0xff) / 255.0 * m;
  mRawData[offset + 2] = (color & 0xff) / 255.0 * m;
  mRawData[offset + 3] = alpha;
}

void VertexData::setColor(int vertexID, uint32_t color) {
  checkIndex(vertexID);
  const int offset = vertexID * E + C;
  const double m = mPremultipliedAlpha ? mRawData[offset + 3] : 1.0;
  mRawData[offset] = ((color >> 16) & 0xff) / 255.0 * m;
  mRawData[offset + 1] = ((color >> 8) & 0xff) / 255.0 * m;
  mRawData[offset + 2] = (color & 0xff) / 255.0 * m;
}

uint32_t VertexData::getColor(int vertexID) const {
  checkIndex(vertexID);
  const int offset = vertexID * E + C;
  double divisor = mPremultipliedAlpha ? mRawData[offset + 3] : 1.0;
  if (divisor == 0.0) return 0;
  auto channel = [&](int i) {
    const double v = mRawData[offset + i] / divisor * 255.0;
    return static_cast<uint32_t>(platform::toInt32(v)) & 0xffffffffu;
  };
  return (channel(0) << 16) | (channel(1) << 8) | channel(2);
}

void VertexData::setAlpha(int vertexID, double alpha) {
  checkIndex(vertexID);
  if (mPremultipliedAlpha)
    setColorAndAlpha(vertexID, getColor(vertexID), alpha);
  else
    mRawData[vertexID * E + C + 3] = alpha;
}

double VertexData::getAlpha(int vertexID) const {
  checkIndex(vertexID);
  return mRawData[vertexID * E + C + 3];
}

void VertexData::setTexCoords(int vertexID, double u, double v) {
  checkIndex(vertexID);
  mRawData[vertexID * E + T] = u;
  mRawData[vertexID * E + T + 1] = v;
}

void VertexData::getTexCoords(int vertexID, Point& texCoords) const {
  checkIndex(vertexID);
  texCoords.x = mRawData[vertexID * E + T];
  texCoords.y = mRawData[vertexID * E + T + 1];
}

void VertexData::translateVertex(int vertexID, double deltaX, double deltaY) {
  checkIndex(vertexID);
  mRawData[vertexID * E] += deltaX;
  mRawData[vertexID * E + 1] += deltaY;
}

void VertexData::transformVertex(int vertexID, const Matrix& matrix, int numVertices) {
  if (numVertices <= 0) return;
  checkIndex(vertexID);
  checkIndex(vertexID + numVertices - 1);
  for (int i = 0; i < numVertices; ++i) {
    const int offset = (vertexID + i) * E;
    const double x = mRawData[offset], y = mRawData[offset + 1];
    mRawData[offset] = matrix.a * x + matrix.c * y + matrix.tx;
    mRawData[offset + 1] = matrix.d * y + matrix.b * x + matrix.ty;
  }
}

void VertexData::setUniformColor(uint32_t color) {
  for (int i = 0; i < mNumVertices; ++i) setColor(i, color);
}

void VertexData::setUniformAlpha(double alpha) {
  for (int i = 0; i < mNumVertices; ++i) setAlpha(i, alpha);
}

void VertexData::scaleAlpha(int vertexID, double factor, int numVertices) {
  if (factor == 1.0) return;
  numVertices = clampCount(vertexID, numVertices);
  if (mPremultipliedAlpha) {
    for (int i = vertexID; i < vertexID + numVertices; ++i) setAlpha(i, getAlpha(i) * factor);
  } else {
    for (int i = vertexID; i < vertexID + numVertices; ++i) mRawData[i * E + C + 3] *= factor;
  }
}

Rectangle& VertexData::getBounds(Rectangle& resultRect, const Matrix* transformationMatrix, int vertexID,
                                 int numVertices) const {
  numVertices = clampCount(vertexID, numVertices);
  if (numVertices == 0) {
    if (!transformationMatrix) {
      resultRect.setEmpty();
    } else {
      resultRect.setTo(transformationMatrix->tx, transformationMatrix->ty, 0, 0);
    }
    return resultRect;
  }
  double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (int i = vertexID; i < vertexID + numVertices; ++i) {
    double x = mRawData[i * E], y = mRawData[i * E + 1];
    if (transformationMatrix) {
      const Matrix& m = *transformationMatrix;
      const double tx = m.a * x + m.c * y + m.tx;
      y = m.b * x + m.d * y + m.ty;
      x = tx;
    }
    if (minX > x) minX = x;
    if (maxX < x) maxX = x;
    if (minY > y) minY = y;
    if (maxY < y) maxY = y;
  }
  resultRect.setTo(minX, minY, maxX - minX, maxY - minY);
  return resultRect;
}

Rectangle VertexData::getBounds(const Matrix* transformationMatrix, int vertexID, int numVertices) const {
  Rectangle r;
  getBounds(r, transformationMatrix, vertexID, numVertices);
  return r;
}

Rectangle& VertexData::getBoundsProjected(Rectangle& resultRect, const Matrix3D* transformationMatrix,
                                          const Vector3D* camPos, int vertexID, int numVertices) const {
  if (!camPos) throw platform::ArgumentError("camPos must not be null");
  numVertices = clampCount(vertexID, numVertices);
  static Vector3D sHelperPoint3D;
  static Point sHelperPoint;
  if (numVertices == 0) {
    if (transformationMatrix)
      MatrixUtil::transformCoords3D(*transformationMatrix, 0, 0, 0, &sHelperPoint3D);
    else
      sHelperPoint3D.setTo(0, 0, 0);
    MathUtil::intersectLineWithXYPlane(*camPos, sHelperPoint3D, &sHelperPoint);
    resultRect.setTo(sHelperPoint.x, sHelperPoint.y, 0, 0);
    return resultRect;
  }
  double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (int i = vertexID; i < vertexID + numVertices; ++i) {
    const double x = mRawData[i * E], y = mRawData[i * E + 1];
    if (transformationMatrix)
      MatrixUtil::transformCoords3D(*transformationMatrix, x, y, 0, &sHelperPoint3D);
    else
      sHelperPoint3D.setTo(x, y, 0);
    MathUtil::intersectLineWithXYPlane(*camPos, sHelperPoint3D, &sHelperPoint);
    minX = std::min(minX, sHelperPoint.x);
    maxX = std::max(maxX, sHelperPoint.x);
    minY = std::min(minY, sHelperPoint.y);
    maxY = std::max(maxY, sHelperPoint.y);
  }
  resultRect.setTo(minX, minY, maxX - minX, maxY - minY);
  return resultRect;
}

std::string VertexData::toString() const {
  std::string result = "[VertexData \n";
  char buf[256];
  for (int i = 0; i < mNumVertices; ++i) {
    const double* v = mRawData.data() + i * E;
    std::snprintf(buf, sizeof buf, "  [Vertex %d: x=%.1f, y=%.1f, rgb=%x, a=%.2f, u=%.4f, v=%.4f]", i, v[0], v[1],
                  getColor(i), v[C + 3], v[T], v[T + 1]);
    result += buf;
    result += i == mNumVertices - 1 ? "\n" : ",\n";
  }
  result += "]";
  return result;
}

bool VertexData::tinted() const {
  for (int i = 0; i < mNumVertices; ++i)
    for (int j = 0; j < 4; ++j)
      if (mRawData[i * E + C + j] != 1.0) return true;
  return false;
}

void VertexData::setPremultipliedAlpha(bool value, bool updateData) {
  if (value == mPremultipliedAlpha) return;
  if (updateData) {
    for (int i = 0; i < mNumVertices; ++i) {
      const int offset = i * E + C;
      const double alpha = mRawData[offset + 3];
      const double divisor = mPremultipliedAlpha ? alpha : 1.0;
      const double multiplier = value ? alpha : 1.0;
      if (divisor != 0.0) {
        for (int j = 0; j < 3; ++j) mRawData[offset + j] = mRawData[offset + j] / divisor * multiplier;
      }
    }
  }
  mPremultipliedAlpha = value;
}

}  // namespace engine::utils
