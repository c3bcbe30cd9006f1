/*
 * Caches one quad's four vertices from vertex data and writes them out as the floats of a vertex
 * buffer. assign keeps positions and alphas as doubles, colours and texture coordinates as floats,
 * and notes whether all corners share one colour; write then applies a matrix and an alpha factor
 * per call without rereading the vertex data. This write is built only without SSE2.
 */
#include "engine/gpu/QuadVertices.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/gpu/VertexColors.h"
#include "engine/gpu/VertexData.h"

namespace engine::display {

using utils::VertexColors;
using utils::VertexData;

void QuadVertices::assign(const VertexData& data) {
  constexpr int E = VertexData::ELEMENTS_PER_VERTEX;
  const double* v = data.rawData().data();
  // Reads only the first four vertices of data, stepping one whole vertex at a time.
  for (int i = 0; i < 4; ++i, v += E) {
    mPositions[2 * i] = v[0];
    mPositions[2 * i + 1] = v[1];
    for (int k = 0; k < 4; ++k) mColors[4 * i + k] = static_cast<float>(v[VertexData::COLOR_OFFSET + k]);
    mTexCoords[2 * i] = static_cast<float>(v[VertexData::TEXCOORD_OFFSET]);
    mTexCoords[2 * i + 1] = static_cast<float>(v[VertexData::TEXCOORD_OFFSET + 1]);
    mAlphas[i] = v[VertexData::COLOR_OFFSET + 3];
    // Batches that hold premultiplied colours read every quad's colours back as premultiplied.
    mRgb[i] = VertexColors::colorOf(v + VertexData::COLOR_OFFSET, true);
  }
  const double* first = data.rawData().data() + VertexData::COLOR_OFFSET;
  mUniform = true;
  for (int i = 1; i < 4; ++i)
    if (std::memcmp(first, first + i * E, 4 * sizeof(double)) != 0) mUniform = false;
}

#if !defined(__SSE2__)

void QuadVertices::write(float* out, const platform::geom::Matrix& matrix, double factor,
                         bool premultiplied) const {
  for (int i = 0; i < 4; ++i, out += VertexData::ELEMENTS_PER_VERTEX) {
    const double x = mPositions[2 * i], y = mPositions[2 * i + 1];
    out[0] = static_cast<float>(matrix.a * x + matrix.c * y + matrix.tx);
    // Affine transform, e.g. a=2, tx=10 maps x=3, y=0 to 16.
    out[1] = static_cast<float>(matrix.d * y + matrix.b * x + matrix.ty);
    std::memcpy(out + 2, mColors + 4 * i, 4 * sizeof(float));
    // With factor 1 the copied colours are used unchanged.
    if (factor != 1.0) {
      if (premultiplied) {
        // Premultiplied colours must be rebuilt: alpha 0.8 with factor 0.5 gives 0.4, and each
        // channel becomes its fraction times 0.4.
        const double alpha = VertexColors::clampAlpha(mAlphas[i] * factor);
        out[2] = static_cast<float>(VertexColors::fraction(mRgb[i], 16) * alpha);
        out[3] = static_cast<float>(VertexColors::fraction(mRgb[i], 8) * alpha);
        out[4] = static_cast<float>(VertexColors::fraction(mRgb[i], 0) * alpha);
        out[5] = static_cast<float>(alpha);
      } else {
        // Straight colours scale only the alpha, without clamping.
        out[5] = static_cast<float>(mAlphas[i] * factor);
      }
    }
    out[6] = mTexCoords[2 * i];
    out[7] = mTexCoords[2 * i + 1];
  }
}

#endif

}  // namespace engine::display
