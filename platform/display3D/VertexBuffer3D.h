#pragma once
#include <cstdint>
#include <memory>
#include <span>

namespace platform {
class ByteArray;
}

namespace platform::display3D {

class ContextLink;

// Vertex data on the GPU: numVertices vertices of data32PerVertex 32-bit values each.
class VertexBuffer3D {
 public:
  // Numbers are stored as 32-bit floats. Throws RangeError when the range lies outside the buffer or
  // the data is too short.
  void uploadFromVector(std::span<const double> data, int startVertex, int numVertices);
  // The same from values already converted to 32-bit floats.
  void uploadFromFloats(std::span<const float> data, int startVertex, int numVertices);
  // Raw little-endian 32-bit values (floats, or four bytes for "bytes4"), from byteArrayOffset on.
  void uploadFromByteArray(const ByteArray& data, int byteArrayOffset, int startVertex, int numVertices);
  // Releases the GPU memory; nothing happens for a buffer of a lost context.
  void dispose();
  // Frees what dispose would; nothing for an object of a lost context.
  ~VertexBuffer3D();

  int numVertices() const { return mNumVertices; }
  int data32PerVertex() const { return mData32PerVertex; }

 private:
  friend class Context3D;
  VertexBuffer3D(std::shared_ptr<ContextLink> link, int numVertices, int data32PerVertex, bool dynamic);
  void checkRange(int startVertex, int numVertices) const;

  std::shared_ptr<ContextLink> mLink;
  unsigned mName = 0;
  int mNumVertices;
  int mData32PerVertex;
  bool mDisposed = false;
};

}  // namespace platform::display3D
