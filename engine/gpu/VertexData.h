#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom/Matrix.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/geom/Vector3D.h"

namespace engine::utils {

// The CPU-side vertex store of everything that draws: 8 doubles per vertex
// (x, y, r, g, b, a, u, v), colours optionally premultiplied by alpha.
// Vertex indices are checked: a bad index is a RangeError, never a stray write.
class VertexData {
 public:
  static constexpr int ELEMENTS_PER_VERTEX = 8;
  static constexpr int POSITION_OFFSET = 0;
  static constexpr int COLOR_OFFSET = 2;
  static constexpr int TEXCOORD_OFFSET = 6;

  explicit VertexData(int numVertices, bool premultipliedAlpha = false);
  virtual ~VertexData() = default;

  virtual std::unique_ptr<VertexData> clone(int vertexID = 0, int numVertices = -1) const;
  virtual void copyTo(VertexData& targetData, int targetVertexID = 0, int vertexID = 0, int numVertices = -1) const;
  virtual void copyTransformedTo(VertexData& targetData, int targetVertexID = 0,
                                 const platform::geom::Matrix* matrix = nullptr, int vertexID = 0,
                                 int numVertices = -1) const;
  // copyTransformedTo, then the target's scaleAlpha(factor) on the copies, and the copies as 32-bit floats
  // into `floats` when given: the same values in one pass, while each vertex is in registers. Without
  // `writeDoubles` only the floats are written (the target's doubles stay as they were).
  void copyTransformedScaledTo(VertexData& targetData, int targetVertexID, const platform::geom::Matrix& matrix,
                               double factor, float* floats, int vertexID = 0, int numVertices = -1,
                               bool writeDoubles = true) const;
  virtual void append(const VertexData& data);

  virtual void setPosition(int vertexID, double x, double y);
  virtual void getPosition(int vertexID, platform::geom::Point& position) const;
  virtual void setColorAndAlpha(int vertexID, uint32_t color, double alpha);
  virtual void setColor(int vertexID, uint32_t color);
  virtual uint32_t getColor(int vertexID) const;
  virtual void setAlpha(int vertexID, double alpha);
  virtual double getAlpha(int vertexID) const;
  virtual void setTexCoords(int vertexID, double u, double v);
  virtual void getTexCoords(int vertexID, platform::geom::Point& texCoords) const;
  virtual void translateVertex(int vertexID, double deltaX, double deltaY);
  virtual void transformVertex(int vertexID, const platform::geom::Matrix& matrix, int numVertices = 1);
  virtual void setUniformColor(uint32_t color);
  virtual void setUniformAlpha(double alpha);
  virtual void scaleAlpha(int vertexID, double factor, int numVertices = 1);

  // Bounds of the selected positions, optionally transformed; written into `resultRect`.
  virtual platform::geom::Rectangle& getBounds(platform::geom::Rectangle& resultRect,
                                               const platform::geom::Matrix* transformationMatrix = nullptr,
                                               int vertexID = 0, int numVertices = -1) const;
  platform::geom::Rectangle getBounds(const platform::geom::Matrix* transformationMatrix = nullptr,
                                      int vertexID = 0, int numVertices = -1) const;
  // Bounds of the positions projected onto z = 0 along lines from `camPos`.
  virtual platform::geom::Rectangle& getBoundsProjected(platform::geom::Rectangle& resultRect,
                                                        const platform::geom::Matrix3D* transformationMatrix,
                                                        const platform::geom::Vector3D* camPos, int vertexID = 0,
                                                        int numVertices = -1) const;

  virtual std::string toString() const;
  virtual bool tinted() const;
  virtual void setPremultipliedAlpha(bool value, bool updateData = true);
  virtual bool premultipliedAlpha() const { return mPremultipliedAlpha; }
  virtual void premultipliedAlpha(bool value) { setPremultipliedAlpha(value, true); }
  virtual int numVertices() const { return mNumVertices; }
  virtual void numVertices(int value);
  std::vector<double>& rawData() { return mRawData; }
  const std::vector<double>& rawData() const { return mRawData; }

 private:
  void checkIndex(int vertexID) const;
  int clampCount(int vertexID, int numVertices) const;

  std::vector<double> mRawData;
  bool mPremultipliedAlpha;
  int mNumVertices = 0;
};

}  // namespace engine::utils
