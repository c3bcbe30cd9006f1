#pragma once
#include "platform/geom/Matrix.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Point.h"
#include "platform/geom/Vector3D.h"

namespace engine::utils {

// Operations on 2D and 3D matrices that change their matrix in place or fill a caller's result object,
// so the frame loop allocates nothing. "Prepend" makes the given step apply before the matrix.
class MatrixUtil {
 public:
  using Matrix = platform::geom::Matrix;
  using Matrix3D = platform::geom::Matrix3D;
  using Point = platform::geom::Point;
  using Vector3D = platform::geom::Vector3D;

  // Holds static operations only.
  MatrixUtil();

  // The 2D matrix as 3D (raw indexes 0, 1, 4, 5, 12, 13; identity elsewhere), also into `resultMatrix`.
  static Matrix3D convertTo3D(const Matrix& matrix, Matrix3D* resultMatrix = nullptr);
  static Matrix convertTo2D(const Matrix3D& matrix3D, Matrix* resultMatrix = nullptr);
  static Point transformPoint(const Matrix& matrix, const Point& point, Point* resultPoint = nullptr);
  static Vector3D transformPoint3D(const Matrix3D& matrix, const Vector3D& point, Vector3D* resultPoint = nullptr);
  static Point transformCoords(const Matrix& matrix, double x, double y, Point* resultPoint = nullptr);
  // (x, y, z, 1) through the matrix, w included; no division by w.
  static Vector3D transformCoords3D(const Matrix3D& matrix, double x, double y, double z,
                                    Vector3D* resultPoint = nullptr);
  // Appends the skew (x, y) -> (cosY·x − sinX·y, sinY·x + cosX·y).
  static void skew(Matrix& matrix, double skewX, double skewY);
  // Inline: the render walk prepends one matrix per object.
  static void prependMatrix(Matrix& base, const Matrix& prep) {
    base.setTo(base.a * prep.a + base.c * prep.b, base.b * prep.a + base.d * prep.b,
               base.a * prep.c + base.c * prep.d, base.b * prep.c + base.d * prep.d,
               base.tx + base.a * prep.tx + base.c * prep.ty, base.ty + base.b * prep.tx + base.d * prep.ty);
  }
  static void prependTranslation(Matrix& matrix, double tx, double ty);
  static void prependScale(Matrix& matrix, double sx, double sy);
  static void prependRotation(Matrix& matrix, double angle);
  static void prependSkew(Matrix& matrix, double skewX, double skewY);
};

}  // namespace engine::utils
