/*
 * Keeps vertex data in a GL array buffer through the shared ContextLink. Each upload checks that
 * the buffer is alive and the range fits, binds the buffer, writes with glBufferSubData, adds the
 * bytes to the frame statistics and lets the link check for GL errors. dispose deletes the buffer
 * at most once, and only while the context is alive.
 */
#include "platform/display3D/VertexBuffer3D.h"

#include <GLES3/gl3.h>

#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/display3D/ContextLink.h"

namespace platform::display3D {

VertexBuffer3D::VertexBuffer3D(std::shared_ptr<ContextLink> link, int numVertices, int data32PerVertex, bool dynamic)
    : mLink(std::move(link)), mNumVertices(numVertices), mData32PerVertex(data32PerVertex) {
  mLink->use("createVertexBuffer");
  glGenBuffers(1, &mName);
  glBindBuffer(GL_ARRAY_BUFFER, mName);
  // Storage is sized once and left undefined: 100 vertices of 5 values take 2000 bytes.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(numVertices) * data32PerVertex * 4, nullptr,
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  mLink->check("createVertexBuffer");
}

void VertexBuffer3D::checkRange(int startVertex, int numVertices) const {
  // The last test subtracts instead of adding, so no int overflow can occur. With 10 vertices,
  // start 8 and count 3 give 3 > 2 and throw, while start 10 with count 0 is allowed.
  if (startVertex < 0 || numVertices < 0 || startVertex > mNumVertices || numVertices > mNumVertices - startVertex) {
    throw RangeError("Vertex buffer range out of bounds", 3768);
  }
}

void VertexBuffer3D::uploadFromVector(std::span<const double> data, int startVertex, int numVertices) {
  mLink->requireAlive(mDisposed, "VertexBuffer3D.uploadFromVector");
  checkRange(startVertex, numVertices);
  std::size_t count = std::size_t(numVertices) * mData32PerVertex;
  if (data.size() < count) throw RangeError("Vertex data too short", 3768);
  mLink->use("VertexBuffer3D.uploadFromVector");
  // Doubles are narrowed into the link's shared scratch vector, which grows to the largest upload
  // and is then reused.
  std::vector<float>& floats = mLink->floats;
  if (floats.size() < count) floats.resize(count);
  for (std::size_t i = 0; i < count; ++i) floats[i] = static_cast<float>(data[i]);
  glBindBuffer(GL_ARRAY_BUFFER, mName);
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(startVertex) * mData32PerVertex * 4, GLsizeiptr(count) * 4, floats.data());
  mLink->frame.uploadedBytes += count * 4;
  mLink->check("VertexBuffer3D.uploadFromVector");
}

void VertexBuffer3D::uploadFromFloats(std::span<const float> data, int startVertex, int numVertices) {
  mLink->requireAlive(mDisposed, "VertexBuffer3D.uploadFromFloats");
  checkRange(startVertex, numVertices);
  std::size_t count = std::size_t(numVertices) * mData32PerVertex;
  if (data.size() < count) throw RangeError("Vertex data too short", 3768);
  mLink->use("VertexBuffer3D.uploadFromFloats");
  glBindBuffer(GL_ARRAY_BUFFER, mName);
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(startVertex) * mData32PerVertex * 4, GLsizeiptr(count) * 4, data.data());
  mLink->frame.uploadedBytes += count * 4;
  mLink->check("VertexBuffer3D.uploadFromFloats");
}

void VertexBuffer3D::uploadFromByteArray(const ByteArray& data, int byteArrayOffset, int startVertex, int numVertices) {
  mLink->requireAlive(mDisposed, "VertexBuffer3D.uploadFromByteArray");
  checkRange(startVertex, numVertices);
  std::size_t count = std::size_t(numVertices) * mData32PerVertex * 4;
  // The offset is tested against the length before the subtraction, so the remaining length cannot
  // wrap around.
  if (byteArrayOffset < 0 || std::size_t(byteArrayOffset) > data.length() || data.length() - byteArrayOffset < count) {
    throw RangeError("Vertex data too short", 3768);
  }
  mLink->use("VertexBuffer3D.uploadFromByteArray");
  glBindBuffer(GL_ARRAY_BUFFER, mName);
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(startVertex) * mData32PerVertex * 4, GLsizeiptr(count),
                  data.data() + byteArrayOffset);
  mLink->frame.uploadedBytes += count;
  mLink->check("VertexBuffer3D.uploadFromByteArray");
}

VertexBuffer3D::~VertexBuffer3D() { dispose(); }

void VertexBuffer3D::dispose() {
  // Repeated calls, and the destructor after dispose, do nothing.
  if (mDisposed) return;
  mDisposed = true;
  // A lost context's buffer is only marked disposed; no GL call is made.
  if (!mLink->alive) return;
  mLink->use("VertexBuffer3D.dispose");
  glDeleteBuffers(1, &mName);
}

}  // namespace platform::display3D
