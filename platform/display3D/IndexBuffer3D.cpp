/*
 * Keeps a 16-bit GPU index buffer together with a CPU copy of its indices and their largest value.
 * Uploads check the range, write into the copy, send only the changed span to GL and add its bytes
 * to the frame's statistics; maxIndex serves draw-time checks.
 */
#include "platform/display3D/IndexBuffer3D.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/display3D/ContextLink.h"

namespace platform::display3D {

IndexBuffer3D::IndexBuffer3D(std::shared_ptr<ContextLink> link, int numIndices, bool dynamic)
    : mLink(std::move(link)), mNumIndices(numIndices), mIndices(std::size_t(numIndices), 0) {
  mLink->use("createIndexBuffer");
  glGenBuffers(1, &mName);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mName);
  // Starts zero-filled, which matches mMax starting at 0.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(numIndices) * 2, mIndices.data(),
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  mLink->check("createIndexBuffer");
}

void IndexBuffer3D::uploadFromVector(std::span<const std::uint32_t> data, int startOffset, int count) {
  mLink->requireAlive(mDisposed, "IndexBuffer3D.uploadFromVector");
  if (startOffset < 0 || count < 0 || startOffset > mNumIndices || count > mNumIndices - startOffset ||
      data.size() < std::size_t(count)) {
    throw RangeError("Index buffer range out of bounds", 3768);
  }
  // Every index is checked before any is stored, so a rejected upload leaves the copy and mMax
  // unchanged.
  for (int i = 0; i < count; ++i) {
    if (data[i] > 0xffff) throw RangeError("Index above 65535", 3768);
  }
  bool lowered = false;
  for (int i = 0; i < count; ++i) {
    std::uint16_t& slot = mIndices[std::size_t(startOffset + i)];
    // Writing a smaller value over the slot holding the maximum may lower it: with indices
    // {0,5,2}, writing 1 at offset 1 sets lowered, and the rescan below gives 2.
    if (slot == mMax && data[i] < mMax) lowered = true;
    slot = static_cast<std::uint16_t>(data[i]);
    mMax = std::max(mMax, slot);
  }
  if (lowered) mMax = *std::max_element(mIndices.begin(), mIndices.end());
  mLink->use("IndexBuffer3D.uploadFromVector");
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mName);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(startOffset) * 2, GLsizeiptr(count) * 2, mIndices.data() + startOffset);
  mLink->frame.uploadedBytes += std::uint64_t(count) * 2;
  mLink->check("IndexBuffer3D.uploadFromVector");
}

std::uint16_t IndexBuffer3D::maxIndex(int first, int count) const {
  if (first == 0 && count == mNumIndices) return mMax;
  return *std::max_element(mIndices.begin() + first, mIndices.begin() + first + count);
}

IndexBuffer3D::~IndexBuffer3D() { dispose(); }

void IndexBuffer3D::dispose() {
  if (mDisposed) return;
  mDisposed = true;
  mIndices = {};
  // A lost context has already taken the GL name with it, so only the CPU copy is dropped.
  if (!mLink->alive) return;
  mLink->use("IndexBuffer3D.dispose");
  glDeleteBuffers(1, &mName);
}

}  // namespace platform::display3D
