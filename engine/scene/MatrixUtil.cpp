/*
 * Implements the matrix helpers as formulas on the six fields of a 2D matrix (a, b, c, d, tx, ty)
 * and the sixteen raw entries of a 3D matrix, whose translation sits at entries 12 to 14.
 * Conversions and transforms build their result by value and copy it into the caller's result
 * object when one is given. The in-place operations rewrite their matrix with a single setTo call,
 * computed from the old fields, so no field is read after it changes.
 */
#include "engine/scene/MatrixUtil.h"

#include <cmath>

#include "engine/scene/AbstractClassError.h"

namespace engine::utils {

using platform::geom::Matrix;
using platform::geom::Matrix3D;
using platform::geom::Point;
using platform::geom::Vector3D;

// Constructing throws, so the class serves only as a holder of static functions.
MatrixUtil::MatrixUtil() { throw errors::AbstractClassError(); }

Matrix3D MatrixUtil::convertTo3D(const Matrix& m, Matrix3D* resultMatrix) {
  // a and b fill the first column, c and d the second, and tx and ty entries 12 and 13; z passes
  // through unchanged because entry 10 is 1.
  Matrix3D::RawData raw{m.a, m.b, 0, 0, m.c, m.d, 0, 0, 0, 0, 1, 0, m.tx, m.ty, 0, 1};
  if (resultMatrix) {
    resultMatrix->setRawData(raw);
    // Returns a copy of the filled matrix, so the caller's object and the return value hold the
    // same values.
    return *resultMatrix;
  }
  return Matrix3D(raw);
}

Matrix MatrixUtil::convertTo2D(const Matrix3D& m, Matrix* resultMatrix) {
  // Only entries 0, 1, 4, 5, 12 and 13 are read; any z, perspective or out-of-plane rotation part
  // is dropped.
  Matrix r(m[0], m[1], m[4], m[5], m[12], m[13]);
  if (resultMatrix) resultMatrix->copyFrom(r);
  return r;
}

Point MatrixUtil::transformPoint(const Matrix& matrix, const Point& point, Point* resultPoint) {
  return transformCoords(matrix, point.x, point.y, resultPoint);
}

Vector3D MatrixUtil::transformPoint3D(const Matrix3D& matrix, const Vector3D& point, Vector3D* resultPoint) {
  return transformCoords3D(matrix, point.x, point.y, point.z, resultPoint);
}

Point MatrixUtil::transformCoords(const Matrix& m, double x, double y, Point* resultPoint) {
  // Affine mapping: with a = d = 2, tx = 5 and the rest 0, the point (1, 3) becomes (7, 6).
  Point p(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
  if (resultPoint) resultPoint->setTo(p.x, p.y);
  return p;
}

Vector3D MatrixUtil::transformCoords3D(const Matrix3D& m, double x, double y, double z, Vector3D* resultPoint) {
  // Each component combines the entries i, i+4, i+8 and i+12 with x, y, z and an implicit 1.
  Vector3D v(x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
             x * m[2] + y * m[6] + z * m[10] + m[14], x * m[3] + y * m[7] + z * m[11] + m[15]);
  if (resultPoint) {
    resultPoint->setTo(v.x, v.y, v.z);
    // setTo takes three coordinates, so w is copied on its own.
    resultPoint->w = v.w;
  }
  return v;
}

void MatrixUtil::skew(Matrix& m, double skewX, double skewY) {
  double sinX = std::sin(skewX), cosX = std::cos(skewX), sinY = std::sin(skewY), cosY = std::cos(skewY);
  // The translation is multiplied too, so the skew acts after everything the matrix already does.
  m.setTo(m.a * cosY - m.b * sinX, m.a * sinY + m.b * cosX, m.c * cosY - m.d * sinX, m.c * sinY + m.d * cosX,
          m.tx * cosY - m.ty * sinX, m.tx * sinY + m.ty * cosX);
}

void MatrixUtil::prependTranslation(Matrix& m, double tx, double ty) {
  // Only the translation changes: the offset first goes through a, b, c, d, so with a = 2 a
  // prepended tx of 3 adds 6 to tx.
  m.setTo(m.a, m.b, m.c, m.d, m.tx + m.a * tx + m.c * ty, m.ty + m.b * tx + m.d * ty);
}

void MatrixUtil::prependScale(Matrix& m, double sx, double sy) {
  // Scales the x column by sx and the y column by sy; the translation is unchanged.
  m.setTo(m.a * sx, m.b * sx, m.c * sy, m.d * sy, m.tx, m.ty);
}

void MatrixUtil::prependRotation(Matrix& m, double angle) {
  double sin = std::sin(angle), cos = std::cos(angle);
  // Rotates the columns (a, b) and (c, d) into each other; the translation is unchanged.
  m.setTo(m.a * cos + m.c * sin, m.b * cos + m.d * sin, m.c * cos - m.a * sin, m.d * cos - m.b * sin, m.tx, m.ty);
}

void MatrixUtil::prependSkew(Matrix& m, double skewX, double skewY) {
  double sinX = std::sin(skewX), cosX = std::cos(skewX), sinY = std::sin(skewY), cosY = std::cos(skewY);
  // Mixes the columns by the skew's sines and cosines, keeping the translation.
  m.setTo(m.a * cosY + m.c * sinY, m.b * cosY + m.d * sinY, m.c * cosX - m.a * sinX, m.d * cosX - m.b * sinX, m.tx,
          m.ty);
}

}  // namespace engine::utils
