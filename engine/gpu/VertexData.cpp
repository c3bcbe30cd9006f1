/*
 * Stores vertices as one flat vector of doubles, eight per vertex, and reads, writes, copies,
 * transforms and measures them by index. Every colour conversion goes through VertexColors, so
 * premultiplied channels are read back through 8-bit values the same way on every path. The bulk
 * paths (copyTransformedTo, copyTransformedScaledTo, scaleAlpha) give the same results as calling
 * the per-vertex setters one by one; with SSE2 they work on pairs of doubles but keep the scalar
 * order of operations. Single-vertex accessors check their index with checkIndex. Range operations
 * go through clampCount, where a negative or overlong count means "up to the end".
 */
#include "engine/gpu/VertexData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/gpu/VertexColors.h"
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
// Short names for the layout: a vertex starts at index·E, its colour at +C and its texture
// coordinates at +T. For example, vertex 3's alpha is at 3·8 + 2 + 3 = 29.
constexpr int E = VertexData::ELEMENTS_PER_VERTEX;
constexpr int C = VertexData::COLOR_OFFSET;
constexpr int T = VertexData::TEXCOORD_OFFSET;

// Forwarders to VertexColors, so every path in this file converts colours with the same
// arithmetic.
inline double fraction(uint32_t color, int shift) { return VertexColors::fraction(color, shift); }
inline uint32_t colorOf(const double* rgba, bool premultiplied) { return VertexColors::colorOf(rgba, premultiplied); }
inline double clampAlpha(double alpha) { return VertexColors::clampAlpha(alpha); }

// Whether the four colour values at `rgba` are, bit for bit, those in `before`.
inline bool sameBits(const double* rgba, const double* before) {
#if defined(__SSE2__)
  // Compares the four doubles as 32-bit lanes: two pairs give eight lanes, and the byte mask is
  // 0xffff only when all of them match. Bits are compared, so 0.0 and -0.0 differ and identical
  // NaNs match, unlike ==.
  const __m128i low = _mm_cmpeq_epi32(_mm_castpd_si128(_mm_loadu_pd(rgba)), _mm_castpd_si128(_mm_loadu_pd(before)));
  const __m128i high =
      _mm_cmpeq_epi32(_mm_castpd_si128(_mm_loadu_pd(rgba + 2)), _mm_castpd_si128(_mm_loadu_pd(before + 2)));
  return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xffff;
#else
  // memcmp is the same bitwise test without SSE2.
  return std::memcmp(rgba, before, 4 * sizeof(double)) == 0;
#endif
}

// Writes the colour and an alpha already clamped, premultiplied when asked.
inline void storeColorAndAlpha(double* rgba, uint32_t color, double alpha, bool premultiplied) {
  // m is the alpha for premultiplied storage. For example, colour 0xff8000 with alpha 0.5 is
  // stored as (0.5, 128/255·0.5 ≈ 0.251, 0, 0.5).
  const double m = premultiplied ? alpha : 1.0;
  rgba[0] = fraction(color, 16) * m;
  rgba[1] = fraction(color, 8) * m;
  rgba[2] = fraction(color, 0) * m;
  rgba[3] = alpha;
}

}  // namespace

// Goes through numVertices(int), so new vertices start zeroed with alpha 1, and a negative count
// throws RangeError.
VertexData::VertexData(int numVertices, bool premultipliedAlpha) : mPremultipliedAlpha(premultipliedAlpha) {
  this->numVertices(numVertices);
}

namespace {
// Out of line, so that the checks around it stay small enough to inline.
[[noreturn]] void invalidVertexIndex() { throw platform::RangeError("Invalid vertex index"); }
}  // namespace

inline void VertexData::checkIndex(int vertexID) const {
  // Valid indices are 0 to mNumVertices − 1.
  if (vertexID < 0 || vertexID >= mNumVertices) invalidVertexIndex();
}

// vertexID may equal mNumVertices, which gives an empty range at the end. A negative count, or one
// running past the end, is cut: with 10 vertices, vertexID 8 and count 5 give 2.
inline int VertexData::clampCount(int vertexID, int numVertices) const {
  if (vertexID < 0 || vertexID > mNumVertices) invalidVertexIndex();
  if (numVertices < 0 || vertexID + numVertices > mNumVertices) numVertices = mNumVertices - vertexID;
  return numVertices;
}

void VertexData::numVertices(int value) {
  if (value < 0) throw platform::RangeError("Invalid vertex count");
  const size_t oldSize = mRawData.size();
  // Growing pads with zeros and shrinking drops trailing vertices. The loop below starts at the
  // old size, a multiple of E, so only new vertices get alpha 1.
  mRawData.resize(static_cast<size_t>(value) * E, 0.0);
  for (size_t i = oldSize; i < mRawData.size(); i += E) mRawData[i + C + 3] = 1.0;
  mNumVertices = value;
}

std::unique_ptr<VertexData> VertexData::clone(int vertexID, int numVertices) const {
  numVertices = clampCount(vertexID, numVertices);
  // The copy keeps the source's premultiplied flag, so its raw colours keep their meaning.
  auto copy = std::make_unique<VertexData>(0, mPremultipliedAlpha);
  // Raw doubles of the range: vertexID 2 with count 3 takes doubles 16 to 39.
  copy->mRawData.assign(mRawData.begin() + vertexID * E, mRawData.begin() + (vertexID + numVertices) * E);
  copy->mNumVertices = numVertices;
  return copy;
}

void VertexData::copyTo(VertexData& targetData, int targetVertexID, int vertexID, int numVertices) const {
  // A null matrix makes copyTransformedTo a plain copy.
  copyTransformedTo(targetData, targetVertexID, nullptr, vertexID, numVertices);
}

void VertexData::copyTransformedTo(VertexData& targetData, int targetVertexID, const Matrix* matrix, int vertexID,
                                   int numVertices) const {
  numVertices = clampCount(vertexID, numVertices);
  // The source range is clamped but the target is not: the whole range must fit at targetVertexID,
  // or RangeError is thrown. Colours are copied raw, whatever the target's premultiplied flag.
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
#if defined(__SSE2__)
  // Pairs of values: the position as (a·x + c·y + tx, d·y + b·x + ty) in the same order of operations as
  // one at a time, and whole pairs stored, so the alpha scaling that reads them next is not stalled.
  const __m128d ad = _mm_set_pd(d, a), cb = _mm_set_pd(b, c), t = _mm_set_pd(ty, tx);
  // xy is (x, y) and yx is (y, x), so ad·xy + cb·yx gives (a·x + c·y, d·y + b·x), and t then adds
  // (tx, ty).
  for (int i = 0; i < count; i += E) {
    const __m128d xy = _mm_loadu_pd(src + i);
    const __m128d yx = _mm_shuffle_pd(xy, xy, 1);
    const __m128d rg = _mm_loadu_pd(src + i + 2), ba = _mm_loadu_pd(src + i + 4), uv = _mm_loadu_pd(src + i + 6);
    _mm_storeu_pd(dst + i, _mm_add_pd(_mm_add_pd(_mm_mul_pd(ad, xy), _mm_mul_pd(cb, yx)), t));
    _mm_storeu_pd(dst + i + 2, rg);
    _mm_storeu_pd(dst + i + 4, ba);
    _mm_storeu_pd(dst + i + 6, uv);
  }
#else
  // The same formula one vertex at a time; colour and texture coordinates are copied unchanged.
  for (int i = 0; i < count; i += E) {
    const double x = src[i], y = src[i + 1];
    const double r = src[i + 2], g = src[i + 3], bl = src[i + 4], al = src[i + 5], u = src[i + 6], v = src[i + 7];
    dst[i] = a * x + c * y + tx;
    dst[i + 1] = d * y + b * x + ty;
    dst[i + 2] = r;
    dst[i + 3] = g;
    dst[i + 4] = bl;
    dst[i + 5] = al;
    dst[i + 6] = u;
    dst[i + 7] = v;
  }
#endif
}

void VertexData::append(const VertexData& data) {
  // Copy first: appending the data to itself must read the old contents.
  const std::vector<double> other(data.mRawData);
  mRawData.insert(mRawData.end(), other.begin(), other.end());
  // The count grows by the appended vertices only after the doubles are in place.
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
  // Alpha is clamped to [0.001, 1] before storing, so a premultiplied colour can still be
  // recovered by dividing by it.
  storeColorAndAlpha(mRawData.data() + vertexID * E + C, color, clampAlpha(alpha), mPremultipliedAlpha);
}

void VertexData::setColor(int vertexID, uint32_t color) {
  checkIndex(vertexID);
  double* rgba = mRawData.data() + vertexID * E + C;
  // Keeps the stored alpha. With premultiplied data the new channels are scaled by that alpha.
  const double m = mPremultipliedAlpha ? rgba[3] : 1.0;
  rgba[0] = fraction(color, 16) * m;
  rgba[1] = fraction(color, 8) * m;
  rgba[2] = fraction(color, 0) * m;
}

uint32_t VertexData::getColor(int vertexID) const {
  checkIndex(vertexID);
  // Premultiplied channels are divided by the stored alpha first. For example, r 0.251 with alpha
  // 0.5 gives 0.502·255, which truncates to 128.
  return colorOf(mRawData.data() + vertexID * E + C, mPremultipliedAlpha);
}

void VertexData::setAlpha(int vertexID, double alpha) {
  checkIndex(vertexID);
  // When premultiplied, the colour is read back and written again, so its channels are
  // re-quantised to 8 bits and the alpha is clamped. Otherwise the alpha is stored as given,
  // unclamped.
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
  // A non-positive count does nothing. Otherwise both the first and the last index must be valid;
  // this method does not clamp the count.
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
  // Each vertex keeps its own alpha; with premultiplied data the colour is scaled by it.
  for (int i = 0; i < mNumVertices; ++i) setColor(i, color);
}

void VertexData::setUniformAlpha(double alpha) {
  // Goes through setAlpha, so premultiplied colours are re-quantised and alphas clamped.
  for (int i = 0; i < mNumVertices; ++i) setAlpha(i, alpha);
}

void VertexData::copyTransformedScaledTo(VertexData& targetData, int targetVertexID, const Matrix& matrix,
                                         double factor, float* floats, int vertexID, int numVertices,
                                         bool writeDoubles) const {
  numVertices = clampCount(vertexID, numVertices);
  if (targetVertexID < 0 || targetVertexID + numVertices > targetData.mNumVertices)
    throw platform::RangeError("Target vertex data is too small");
  const double* src = mRawData.data() + vertexID * E;
  // Doubles are written when asked, or when no float buffer is given, so one of the two outputs is
  // always chosen.
  double* dst = writeDoubles || !floats ? targetData.mRawData.data() + targetVertexID * E : nullptr;
  // premultiplied follows the target, so the result matches what the target's own scaleAlpha would
  // store.
  const bool scale = factor != 1.0, premultiplied = targetData.mPremultipliedAlpha;
  // The colour of the last source vertex and what scaling made of it: quads are mostly of one colour.
  double before[4] = {0, 0, 0, 0}, after[4] = {0, 0, 0, 0};
  bool known = false;
  auto scaled = [&](const double* rgba) -> const double* {
    // Non-premultiplied colours only get their alpha scaled, with no clamp, as in scaleAlpha.
    if (!premultiplied) {
      std::memcpy(after, rgba, sizeof after);
      after[3] *= factor;
      return after;
    }
    // The same bits as the previous colour give the same result, so the result is reused without
    // recomputing.
    if (known && sameBits(rgba, before)) return after;
    // As scaleAlpha: the colour read back to 8-bit channels, multiplied again with the clamped alpha.
    std::memcpy(before, rgba, sizeof before);
    const uint32_t color = colorOf(before, true);
    const double alpha = clampAlpha(before[3] * factor);
    after[0] = fraction(color, 16) * alpha;
    after[1] = fraction(color, 8) * alpha;
    after[2] = fraction(color, 0) * alpha;
    after[3] = alpha;
    known = true;
    return after;
  };
#if defined(__SSE2__)
  // As copyTransformedTo: the position in pairs, in the same order of operations as one at a time.
  const __m128d ad = _mm_set_pd(matrix.d, matrix.a), cb = _mm_set_pd(matrix.b, matrix.c);
  const __m128d t = _mm_set_pd(matrix.ty, matrix.tx);
  for (int i = 0; i < numVertices; ++i, src += E) {
    const __m128d xy = _mm_loadu_pd(src);
    const __m128d position = _mm_add_pd(_mm_add_pd(_mm_mul_pd(ad, xy), _mm_mul_pd(cb, _mm_shuffle_pd(xy, xy, 1))), t);
    // Without scaling, the source colour passes through unchanged.
    const double* rgba = scale ? scaled(src + C) : src + C;
    const __m128d rg = _mm_loadu_pd(rgba), ba = _mm_loadu_pd(rgba + 2), uv = _mm_loadu_pd(src + 6);
    if (dst) {
      _mm_storeu_pd(dst, position);
      _mm_storeu_pd(dst + 2, rg);
      _mm_storeu_pd(dst + 4, ba);
      _mm_storeu_pd(dst + 6, uv);
      dst += E;
    }
    if (floats) {
      // Each pair is converted to floats and packed as x, y, r, g, then b, a, u, v, the same
      // layout as the doubles.
      _mm_storeu_ps(floats, _mm_movelh_ps(_mm_cvtpd_ps(position), _mm_cvtpd_ps(rg)));
      _mm_storeu_ps(floats + 4, _mm_movelh_ps(_mm_cvtpd_ps(ba), _mm_cvtpd_ps(uv)));
      floats += E;
    }
  }
#else
  const double a = matrix.a, b = matrix.b, c = matrix.c, d = matrix.d, tx = matrix.tx, ty = matrix.ty;
  for (int i = 0; i < numVertices; ++i, src += E) {
    const double x = src[0], y = src[1];
    const double* rgba = scale ? scaled(src + C) : src + C;
    // v holds the finished vertex, which feeds both outputs.
    const double v[E] = {a * x + c * y + tx, d * y + b * x + ty, rgba[0], rgba[1], rgba[2], rgba[3], src[6], src[7]};
    if (dst) {
      std::memcpy(dst, v, sizeof v);
      dst += E;
    }
    if (floats) {
      for (int k = 0; k < E; ++k) floats[k] = static_cast<float>(v[k]);
      floats += E;
    }
  }
#endif
}

void VertexData::scaleAlpha(int vertexID, double factor, int numVertices) {
  // A factor of 1 changes nothing and returns at once, before the range is checked.
  if (factor == 1.0) return;
  numVertices = clampCount(vertexID, numVertices);
  if (mPremultipliedAlpha) {
    // As setAlpha(i, getAlpha(i) * factor) on each vertex: the colour is read back to 8-bit channels
    // and multiplied again with the clamped alpha.
    double* rgba = mRawData.data() + vertexID * E + C;
    double* const end = rgba + numVertices * E;
    while (rgba != end) {
      double before[4];
      std::memcpy(before, rgba, sizeof before);
      const uint32_t color = colorOf(before, true);
      // For example, stored (0.251, 0, 0, 0.5) with factor 0.5 gives colour 0x800000 and alpha
      // 0.25, so r becomes 128/255·0.25 ≈ 0.125.
      const double alpha = clampAlpha(before[3] * factor);
      const double r = fraction(color, 16) * alpha, g = fraction(color, 8) * alpha, b = fraction(color, 0) * alpha;
      // The vertices after it that held the same bits get the same result: quads are mostly of one colour.
      // The results are written from registers: reading back what was just stored would stall.
      do {
        rgba[0] = r;
        rgba[1] = g;
        rgba[2] = b;
        rgba[3] = alpha;
        rgba += E;
      } while (rgba != end && sameBits(rgba, before));
    }
  } else {
    // Without premultiplication only the alpha changes, unclamped.
    for (int i = vertexID; i < vertexID + numVertices; ++i) mRawData[i * E + C + 3] *= factor;
  }
}

Rectangle& VertexData::getBounds(Rectangle& resultRect, const Matrix* transformationMatrix, int vertexID,
                                 int numVertices) const {
  numVertices = clampCount(vertexID, numVertices);
  // An empty range gives an empty rectangle. With a matrix it gives a zero-size rectangle at the
  // matrix's translation, which is where the origin lands.
  if (numVertices == 0) {
    if (!transformationMatrix) {
      resultRect.setEmpty();
    } else {
      resultRect.setTo(transformationMatrix->tx, transformationMatrix->ty, 0, 0);
    }
    return resultRect;
  }
  // The extremes start inverted, so the first position sets all four.
  double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (int i = vertexID; i < vertexID + numVertices; ++i) {
    double x = mRawData[i * E], y = mRawData[i * E + 1];
    if (transformationMatrix) {
      const Matrix& m = *transformationMatrix;
      // The new x is kept in a temporary, so the y formula still reads the old x.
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
  // Static scratch points, reused across calls instead of created each time.
  static Vector3D sHelperPoint3D;
  static Point sHelperPoint;
  // An empty range gives the projection of the origin, transformed if a matrix is given, as a
  // zero-size rectangle.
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
    // Each position is projected from camPos onto z = 0 and folded into the extremes.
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
    // The colour comes from getColor, so premultiplied data prints as un-premultiplied hex.
    std::snprintf(buf, sizeof buf, "  [Vertex %d: x=%.1f, y=%.1f, rgb=%x, a=%.2f, u=%.4f, v=%.4f]", i, v[0], v[1],
                  getColor(i), v[C + 3], v[T], v[T + 1]);
    result += buf;
    result += i == mNumVertices - 1 ? "\n" : ",\n";
  }
  result += "]";
  return result;
}

// True as soon as any r, g, b or a differs from 1.0. A store with no vertices is untinted.
bool VertexData::tinted() const {
  for (int i = 0; i < mNumVertices; ++i)
    for (int j = 0; j < 4; ++j)
      if (mRawData[i * E + C + j] != 1.0) return true;
  return false;
}

void VertexData::setPremultipliedAlpha(bool value, bool updateData) {
  // Returns when the flag is unchanged, even if updateData is set.
  if (value == mPremultipliedAlpha) return;
  if (updateData) {
    for (int i = 0; i < mNumVertices; ++i) {
      const int offset = i * E + C;
      const double alpha = mRawData[offset + 3];
      // Divides out the old premultiplication and multiplies in the new one. For example, to
      // premultiplied at alpha 0.5, r 1.0 becomes 0.5; going back, 0.5 / 0.5 becomes 1.0.
      const double divisor = mPremultipliedAlpha ? alpha : 1.0;
      const double multiplier = value ? alpha : 1.0;
      // A zero alpha leaves the channels as they are instead of dividing by zero.
      if (divisor != 0.0) {
        for (int j = 0; j < 3; ++j) mRawData[offset + j] = mRawData[offset + j] / divisor * multiplier;
      }
    }
  }
  // Without updateData only the flag changes, and the stored channels are then read under the new
  // meaning.
  mPremultipliedAlpha = value;
}

}  // namespace engine::utils
