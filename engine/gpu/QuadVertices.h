#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/gpu/VertexColors.h"
#include "engine/gpu/VertexData.h"
#include "platform/geom/Matrix.h"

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

#if defined(__SSE2__)

// Always inlined: batching writes every quad of a frame through it, with the matrix still in registers.
[[gnu::always_inline]] inline void QuadVertices::write(float* out, const platform::geom::Matrix& matrix, double factor,
                                bool premultiplied) const {
  // As VertexData: (a·x + c·y + tx, d·y + b·x + ty) for both values at once.
  const __m128d ad = _mm_set_pd(matrix.d, matrix.a), cb = _mm_set_pd(matrix.b, matrix.c);
  const __m128d t = _mm_set_pd(matrix.ty, matrix.tx);
  auto writeVertex = [&](int i, __m128 rgba) {
    float* vertex = out + i * utils::VertexData::ELEMENTS_PER_VERTEX;
    const __m128d xy = _mm_loadu_pd(mPositions + 2 * i);
    const __m128d position = _mm_add_pd(_mm_add_pd(_mm_mul_pd(ad, xy), _mm_mul_pd(cb, _mm_shuffle_pd(xy, xy, 1))), t);
    const __m128 uv = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mTexCoords + 2 * i)));
    // (x, y, r, g) and (b, a, u, v)
    _mm_storeu_ps(vertex, _mm_movelh_ps(_mm_cvtpd_ps(position), rgba));
    _mm_storeu_ps(vertex + 4, _mm_shuffle_ps(rgba, uv, _MM_SHUFFLE(1, 0, 3, 2)));
  };
  // The colour of a corner scaled, built in registers (reading back single stores would stall).
  auto scaledColor = [&](int i) -> __m128 {
    if (premultiplied) {
      using utils::VertexColors;
      const double alpha = VertexColors::clampAlpha(mAlphas[i] * factor);
      const __m128d rg = _mm_mul_pd(_mm_set_pd(VertexColors::fraction(mRgb[i], 8), VertexColors::fraction(mRgb[i], 16)),
                                    _mm_set1_pd(alpha));
      const __m128d ba = _mm_set_pd(alpha, VertexColors::fraction(mRgb[i], 0) * alpha);
      return _mm_movelh_ps(_mm_cvtpd_ps(rg), _mm_cvtpd_ps(ba));
    }
    const float* rgba = mColors + 4 * i;
    return _mm_set_ps(static_cast<float>(mAlphas[i] * factor), rgba[2], rgba[1], rgba[0]);
  };
  if (factor == 1.0) {
    for (int i = 0; i < 4; ++i) writeVertex(i, _mm_loadu_ps(mColors + 4 * i));
  } else if (mUniform) {
    const __m128 rgba = scaledColor(0);
    for (int i = 0; i < 4; ++i) writeVertex(i, rgba);
  } else {
    for (int i = 0; i < 4; ++i) writeVertex(i, scaledColor(i));
  }
}

#endif

}  // namespace engine::display
