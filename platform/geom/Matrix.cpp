/*
 * Implements the computed 2D affine operations. Each one works out all six new coefficients from
 * the old ones and stores them in a single setTo call, so no field is changed while it is still
 * being read.
 */
#include "platform/geom/Matrix.h"

#include <cmath>

#include "platform/Variant.h"

namespace platform::geom {

void Matrix::concat(const Matrix& m) {
  // The old translation passes through m's linear part and then gains m's translation.
  setTo(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx,
        tx * m.b + ty * m.d + m.ty);
}

void Matrix::invert() {
  double det = a * d - b * c;
  if (det == 0) {
    setTo(0, 0, 0, 0, -tx, -ty);
    return;
  }
  double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
  // The new translation is minus the inverse linear part applied to the old translation, so the
  // inverse maps transformed points back.
  setTo(na, nb, nc, nd, -(na * tx + nc * ty), -(nb * tx + nd * ty));
}

void Matrix::scale(double sx, double sy) { setTo(a * sx, b * sy, c * sx, d * sy, tx * sx, ty * sy); }

void Matrix::rotate(double angle) {
  double cos = std::cos(angle), sin = std::sin(angle);
  // Angle in radians, appended after the existing transform through concat.
  concat(Matrix(cos, sin, -sin, cos, 0, 0));
}

void Matrix::createBox(double scaleX, double scaleY, double rotation, double ntx, double nty) {
  double cos = std::cos(rotation), sin = std::sin(rotation);
  // Scale 2 with rotation 0 gives a = d = 2 and b = c = 0.
  setTo(scaleX * cos, scaleY * sin, -scaleX * sin, scaleY * cos, ntx, nty);
}

std::string Matrix::toString() const {
  return "(a=" + numberToString(a) + ", b=" + numberToString(b) + ", c=" + numberToString(c) +
         ", d=" + numberToString(d) + ", tx=" + numberToString(tx) + ", ty=" + numberToString(ty) + ")";
}

}  // namespace platform::geom
