#pragma once
#include <cstdint>

#include "platform/geom/Matrix.h"

namespace engine::utils {
class VertexData;
}

namespace engine::display {

// The four corners of a quad as batching reads them, kept by the quad until its vertices change.
// Positions stay doubles (they are transformed first); colours and texture coordinates are already the
// 32-bit floats the vertex buffer receives; for the alpha scaling of premultiplied colours each corner
// also keeps the 8-bit colour it stands for, so that scaling is a multiplication.
class QuadVertices {
 public:
  static constexpr int NUM_FLOATS = 32;

  // From the first four vertices of `data`; its colours are read as premultiplied or not as it says.
  void assign(const utils::VertexData& data);
  // The corners transformed by `matrix`, with alpha scaled by `factor` as a batch with (or without)
  // premultiplied colours scales it, written as 32 floats in the vertex buffer's layout: bit for bit what
  // VertexData::copyTransformedScaledTo converts.
  void write(float* out, const platform::geom::Matrix& matrix, double factor, bool premultiplied) const;

 private:
  // In the order the common case (corners of one colour) reads them.
  bool mUniform = false;  // the four corners hold the same colour values
  uint32_t mRgb[4] = {};  // the colour premultiplied values stand for
  double mAlphas[4] = {};
  alignas(16) double mPositions[8] = {};  // x, y of each corner
  float mTexCoords[8] = {};               // u, v of each corner
  alignas(16) float mColors[16] = {};     // r, g, b, a of each corner as stored
};

}  // namespace engine::display
