#pragma once
#include <string>

#include "platform/Object.h"

namespace platform::geom {

// A 3D point or direction with a w component (used by perspective results).
class Vector3D : public Object {
 public:
  Vector3D() = default;
  Vector3D(double x, double y, double z = 0, double w = 0) : x(x), y(y), z(z), w(w) {}

  static const Vector3D X_AXIS;
  static const Vector3D Y_AXIS;
  static const Vector3D Z_AXIS;

  double x = 0;
  double y = 0;
  double z = 0;
  double w = 0;

  double length() const;
  double lengthSquared() const { return x * x + y * y + z * z; }
  Vector3D add(const Vector3D& v) const { return {x + v.x, y + v.y, z + v.z}; }
  Vector3D subtract(const Vector3D& v) const { return {x - v.x, y - v.y, z - v.z}; }
  Vector3D crossProduct(const Vector3D& v) const;
  double dotProduct(const Vector3D& v) const { return x * v.x + y * v.y + z * v.z; }
  // Makes the vector unit length and returns the former length; a zero vector stays zero.
  double normalize();
  void scaleBy(double s) { x *= s; y *= s; z *= s; }
  void negate() { x = -x; y = -y; z = -z; }
  void incrementBy(const Vector3D& v) { x += v.x; y += v.y; z += v.z; }
  void decrementBy(const Vector3D& v) { x -= v.x; y -= v.y; z -= v.z; }
  // Divides x, y and z by w.
  void project();
  void setTo(double nx, double ny, double nz) { x = nx; y = ny; z = nz; }
  void copyFrom(const Vector3D& v) { x = v.x; y = v.y; z = v.z; }
  Vector3D clone() const { return {x, y, z, w}; }
  bool equals(const Vector3D& v, bool allFour = false) const;
  bool nearEquals(const Vector3D& v, double tolerance, bool allFour = false) const;

  static double distance(const Vector3D& a, const Vector3D& b) { return a.subtract(b).length(); }
  static double angleBetween(const Vector3D& a, const Vector3D& b);

  std::string toString() const;
  std::string className() const override { return "platform.geom::Vector3D"; }
};

}  // namespace platform::geom
