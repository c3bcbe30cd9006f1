#pragma once
#include <array>
#include <string>

#include "platform/Object.h"
#include "platform/geom/Vector3D.h"

namespace platform::geom {

// A 4x4 transform of column vectors. rawData holds 16 values, four per column (index = column·4 + row), so
// a point maps to x' = x·r[0] + y·r[4] + z·r[8] + r[12] and so on. "Append" adds a step applied after
// the existing ones, "prepend" one applied before them. Angles are in degrees.
class Matrix3D : public Object {
 public:
  using RawData = std::array<double, 16>;

  Matrix3D() { identity(); }
  explicit Matrix3D(const RawData& v) : mRaw(v) {}

  const RawData& rawData() const { return mRaw; }
  RawData& rawData() { return mRaw; }
  void setRawData(const RawData& v) { mRaw = v; }
  double operator[](int i) const { return mRaw[static_cast<std::size_t>(i)]; }

  void identity();
  // this = lhs · this: lhs applies after.
  void append(const Matrix3D& lhs);
  // this = this · rhs: rhs applies before.
  void prepend(const Matrix3D& rhs);
  void appendTranslation(double x, double y, double z);
  void prependTranslation(double x, double y, double z);
  void appendScale(double x, double y, double z);
  void prependScale(double x, double y, double z);
  // Rotation by degrees about an axis through pivotPoint (the origin when absent); positive angles turn
  // x towards y about the z axis, as the 2D rotation does in a y-down space.
  void appendRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint = nullptr);
  void prependRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint = nullptr);
  // Inverts in place; false (and unchanged) when the matrix is singular.
  bool invert();
  void transpose();
  double determinant() const;
  // Transforms the point (x, y, z, 1); w of the result carries the fourth row.
  Vector3D transformVector(const Vector3D& v) const;
  // Transforms a direction: no translation.
  Vector3D deltaTransformVector(const Vector3D& v) const;
  Vector3D position() const { return {mRaw[12], mRaw[13], mRaw[14], mRaw[15]}; }
  void setPosition(const Vector3D& p) { mRaw[12] = p.x; mRaw[13] = p.y; mRaw[14] = p.z; }

  void copyFrom(const Matrix3D& m) { mRaw = m.mRaw; }
  // Copies 16 values from `values` starting at `index`; with `transpose` rows and columns swap.
  // Fails with a RangeError when fewer than 16 values follow `index`.
  void copyRawDataFrom(const double* values, std::size_t count, std::size_t index = 0, bool transpose = false);
  void copyRawDataTo(double* values, std::size_t count, std::size_t index = 0, bool transpose = false) const;
  Matrix3D clone() const { return Matrix3D(mRaw); }

  std::string toString() const;
  std::string className() const override { return "platform.geom::Matrix3D"; }

 private:
  static RawData multiply(const RawData& l, const RawData& r);
  static Matrix3D rotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint);

  RawData mRaw{};
};

}  // namespace platform::geom
