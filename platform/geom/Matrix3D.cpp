/*
 * Implements Matrix3D on a column-major array of 16 doubles. Full products go through multiply;
 * append and prepend only choose the operand order. The translation and scale variants instead
 * edit rows or columns in place. rotation builds a Rodrigues matrix and, given a pivot, wraps it
 * in translations before it is appended or prepended. Minors holds twelve 2x2 determinants shared
 * by determinant and invert, and the raw-data copies check their bounds before touching the
 * caller's array.
 */
#include "platform/geom/Matrix3D.h"

#include <cmath>
#include <numbers>

#include "platform/Errors.h"
#include "platform/Variant.h"

namespace platform::geom {

void Matrix3D::identity() {
  mRaw.fill(0);
  mRaw[0] = mRaw[5] = mRaw[10] = mRaw[15] = 1;
}

Matrix3D::RawData Matrix3D::multiply(const RawData& l, const RawData& r) {
  RawData p{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      // Element (row, c) of l·r sums l(row, k)·r(k, c); with index column·4 + row, l(row, k) sits
      // at l[k*4 + row].
      for (int k = 0; k < 4; ++k) s += l[k * 4 + row] * r[c * 4 + k];
      p[c * 4 + row] = s;
    }
  return p;
}

// lhs goes on the left, so for column vectors it applies after the existing steps.
void Matrix3D::append(const Matrix3D& lhs) { mRaw = multiply(lhs.mRaw, mRaw); }
void Matrix3D::prepend(const Matrix3D& rhs) { mRaw = multiply(mRaw, rhs.mRaw); }

void Matrix3D::appendTranslation(double x, double y, double z) {
  // T·M: each column gains its fourth-row value times the offset.
  for (int c = 0; c < 4; ++c) {
    // Row 3 is 0 in the linear columns of an affine matrix and 1 in the translation column, so
    // only the translation changes.
    double w = mRaw[c * 4 + 3];
    mRaw[c * 4 + 0] += x * w;
    mRaw[c * 4 + 1] += y * w;
    mRaw[c * 4 + 2] += z * w;
  }
}

void Matrix3D::prependTranslation(double x, double y, double z) {
  // The translation column becomes M·(x, y, z, 1): on a scale-by-2 matrix, prependTranslation(1,
  // 0, 0) adds 2 to r[12].
  for (int row = 0; row < 4; ++row) mRaw[12 + row] += mRaw[row] * x + mRaw[4 + row] * y + mRaw[8 + row] * z;
}

void Matrix3D::appendScale(double x, double y, double z) {
  for (int c = 0; c < 4; ++c) {
    // S·M scales rows 0..2, including the translation.
    mRaw[c * 4 + 0] *= x;
    mRaw[c * 4 + 1] *= y;
    mRaw[c * 4 + 2] *= z;
  }
}

void Matrix3D::prependScale(double x, double y, double z) {
  for (int row = 0; row < 4; ++row) {
    // M·S scales columns 0..2 and leaves the translation column alone.
    mRaw[row] *= x;
    mRaw[4 + row] *= y;
    mRaw[8 + row] *= z;
  }
}

Matrix3D Matrix3D::rotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint) {
  Vector3D u = axis;
  u.normalize();
  double rad = degrees * std::numbers::pi / 180.0;
  double c = std::cos(rad), s = std::sin(rad), t = 1 - c;
  // m starts as identity, so row 3 and the translation column stay (0, 0, 0, 1).
  Matrix3D m;
  auto& r = m.mRaw;
  // Rodrigues' rotation of column vectors, stored column by column.
  r[0] = t * u.x * u.x + c;
  // Rotating 90 degrees about z gives c = 0, s = 1: r[1] = 1 and r[4] = -1, so the x axis maps to
  // +y.
  r[1] = t * u.x * u.y + s * u.z;
  r[2] = t * u.x * u.z - s * u.y;
  r[4] = t * u.x * u.y - s * u.z;
  r[5] = t * u.y * u.y + c;
  r[6] = t * u.y * u.z + s * u.x;
  r[8] = t * u.x * u.z + s * u.y;
  r[9] = t * u.y * u.z - s * u.x;
  r[10] = t * u.z * u.z + c;
  if (pivotPoint) {
    // Yields T(p)·R·T(-p): move the pivot to the origin, rotate, then move it back.
    m.prependTranslation(-pivotPoint->x, -pivotPoint->y, -pivotPoint->z);
    m.appendTranslation(pivotPoint->x, pivotPoint->y, pivotPoint->z);
  }
  return m;
}

void Matrix3D::appendRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint) {
  append(rotation(degrees, axis, pivotPoint));
}

void Matrix3D::prependRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint) {
  prepend(rotation(degrees, axis, pivotPoint));
}

namespace {
// The 2x2 sub-determinants of the upper and lower column pairs, shared by the determinant and the inverse.
struct Minors {
  // s0..s5 are minors of columns 0 and 1 over the row pairs (0,1), (0,2), (0,3), (1,2), (1,3) and
  // (2,3); c0..c5 are the same for columns 2 and 3.
  double s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Minors(const Matrix3D::RawData& m)
      : s0(m[0] * m[5] - m[4] * m[1]), s1(m[0] * m[6] - m[4] * m[2]), s2(m[0] * m[7] - m[4] * m[3]),
        s3(m[1] * m[6] - m[5] * m[2]), s4(m[1] * m[7] - m[5] * m[3]), s5(m[2] * m[7] - m[6] * m[3]),
        c0(m[8] * m[13] - m[12] * m[9]), c1(m[8] * m[14] - m[12] * m[10]), c2(m[8] * m[15] - m[12] * m[11]),
        c3(m[9] * m[14] - m[13] * m[10]), c4(m[9] * m[15] - m[13] * m[11]), c5(m[10] * m[15] - m[14] * m[11]) {}
  // Laplace expansion pairs each minor with its complementary one. For the identity only s0 and c5
  // are 1, giving 1.
  double determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

double Matrix3D::determinant() const { return Minors(mRaw).determinant(); }

bool Matrix3D::invert() {
  // Cofactor expansion by 2x2 sub-determinants (the layout is symmetric under transposition).
  const auto& m = mRaw;
  const Minors n(m);
  const double s0 = n.s0, s1 = n.s1, s2 = n.s2, s3 = n.s3, s4 = n.s4, s5 = n.s5;
  const double c0 = n.c0, c1 = n.c1, c2 = n.c2, c3 = n.c3, c4 = n.c4, c5 = n.c5;
  double det = n.determinant();
  // Rejects a zero, infinite or NaN determinant before any write, leaving mRaw untouched.
  if (det == 0 || !std::isfinite(det)) return false;
  double inv = 1.0 / det;
  // Every entry reads the original m, so the adjugate is built in a separate array and stored only
  // once it is complete.
  RawData r;
  r[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * inv;
  r[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * inv;
  r[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * inv;
  r[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * inv;
  r[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * inv;
  r[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * inv;
  r[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * inv;
  r[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * inv;
  r[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * inv;
  r[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * inv;
  r[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * inv;
  r[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * inv;
  r[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * inv;
  r[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * inv;
  r[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * inv;
  r[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * inv;
  mRaw = r;
  return true;
}

void Matrix3D::transpose() {
  for (int c = 0; c < 4; ++c)
    for (int row = c + 1; row < 4; ++row) std::swap(mRaw[c * 4 + row], mRaw[row * 4 + c]);
}

Vector3D Matrix3D::transformVector(const Vector3D& v) const {
  const auto& r = mRaw;
  // No division by w; a projective matrix leaves w different from 1 for the caller.
  return {v.x * r[0] + v.y * r[4] + v.z * r[8] + r[12], v.x * r[1] + v.y * r[5] + v.z * r[9] + r[13],
          v.x * r[2] + v.y * r[6] + v.z * r[10] + r[14], v.x * r[3] + v.y * r[7] + v.z * r[11] + r[15]};
}

Vector3D Matrix3D::deltaTransformVector(const Vector3D& v) const {
  const auto& r = mRaw;
  return {v.x * r[0] + v.y * r[4] + v.z * r[8], v.x * r[1] + v.y * r[5] + v.z * r[9],
          v.x * r[2] + v.y * r[6] + v.z * r[10], 0};
}

void Matrix3D::copyRawDataFrom(const double* values, std::size_t count, std::size_t index, bool transpose) {
  // Throws before reading anything, so the matrix is unchanged on error.
  if (count < index + 16) throw RangeError("Matrix3D needs 16 values from index " + std::to_string(index));
  for (int i = 0; i < 16; ++i) mRaw[i] = values[index + i];
  // Transposing after the copy reads the input as row-major.
  if (transpose) this->transpose();
}

void Matrix3D::copyRawDataTo(double* values, std::size_t count, std::size_t index, bool transpose) const {
  if (count < index + 16) throw RangeError("Matrix3D needs room for 16 values from index " + std::to_string(index));
  // Transposes a copy, so this matrix stays as it is.
  RawData src = mRaw;
  if (transpose) {
    Matrix3D t(mRaw);
    t.transpose();
    src = t.mRaw;
  }
  for (int i = 0; i < 16; ++i) values[index + i] = src[i];
}

std::string Matrix3D::toString() const {
  std::string s = "Matrix3D(";
  // Separators go only between values, never after the last.
  for (int i = 0; i < 16; ++i) s += (i ? ", " : "") + numberToString(mRaw[i]);
  return s + ")";
}

}  // namespace platform::geom
