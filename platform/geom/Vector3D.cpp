/*
 * Geometry on a four-component vector: length, cross product, normalization, division by w, exact
 * and tolerant comparison, the angle between two vectors and a text form. Comparisons include w
 * only when asked.
 */
#include "platform/geom/Vector3D.h"

#include <algorithm>
#include <cmath>

#include "platform/Variant.h"

namespace platform::geom {

const Vector3D Vector3D::X_AXIS(1, 0, 0);
const Vector3D Vector3D::Y_AXIS(0, 1, 0);
const Vector3D Vector3D::Z_AXIS(0, 0, 1);

double Vector3D::length() const { return std::sqrt(lengthSquared()); }

Vector3D Vector3D::crossProduct(const Vector3D& v) const {
  // Right-handed: X_AXIS crossed with Y_AXIS gives (0, 0, 1), which equals Z_AXIS; the result's w
  // is set to 1.
  return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x, 1};
}

double Vector3D::normalize() {
  double len = length();
  if (len != 0) {
    x /= len;
    y /= len;
    z /= len;
  }
  return len;
}

void Vector3D::project() {
  x /= w;
  y /= w;
  z /= w;
}

bool Vector3D::equals(const Vector3D& v, bool allFour) const {
  return x == v.x && y == v.y && z == v.z && (!allFour || w == v.w);
}

bool Vector3D::nearEquals(const Vector3D& v, double tolerance, bool allFour) const {
  return std::abs(x - v.x) < tolerance && std::abs(y - v.y) < tolerance && std::abs(z - v.z) < tolerance &&
         (!allFour || std::abs(w - v.w) < tolerance);
}

double Vector3D::angleBetween(const Vector3D& a, const Vector3D& b) {
  double la = a.length(), lb = b.length();
  // A zero vector has no direction, so NaN is returned. Otherwise the cosine is clamped to [-1,
  // 1], because rounding can push it just past, where acos would give NaN.
  if (la == 0 || lb == 0) return std::nan("");
  return std::acos(std::clamp(a.dotProduct(b) / (la * lb), -1.0, 1.0));
}

std::string Vector3D::toString() const {
  return "Vector3D(" + numberToString(x) + ", " + numberToString(y) + ", " + numberToString(z) + ")";
}

}  // namespace platform::geom
