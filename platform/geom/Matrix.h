#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/geom/Point.h"

namespace platform::geom {

// A 2D affine transform: (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
class Matrix : public Object {
 public:
  Matrix() = default;
  Matrix(double a, double b, double c, double d, double tx, double ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  // This matrix followed by m.
  void concat(const Matrix& m);
  // Inverse in place; a singular matrix keeps no linear part (a = b = c = d = 0) and negates its translation.
  void invert();
  void identity() { setTo(1, 0, 0, 1, 0, 0); }
  // The following operations append: the new step applies after the existing transform.
  void scale(double sx, double sy);
  void rotate(double angle);
  void translate(double dx, double dy) { tx += dx; ty += dy; }
  // Rotation, then scale, then translation (identity, rotate, scale and translate in turn), replacing the content.
  void createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);
  void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
    a = na; b = nb; c = nc; d = nd; tx = ntx; ty = nty;
  }
  void copyFrom(const Matrix& m) { setTo(m.a, m.b, m.c, m.d, m.tx, m.ty); }
  Matrix clone() const { return {a, b, c, d, tx, ty}; }
  bool equals(const Matrix& m) const {
    return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
  }
  Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

  std::string toString() const;
  std::string className() const override { return "platform.geom::Matrix"; }
};

}  // namespace platform::geom
