#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::display3D {

class ContextLink;

// Triangle indices on the GPU, 16 bits each.
class IndexBuffer3D {
 public:
  // Throws RangeError for a range outside the buffer, short data or an index above 65535.
  void uploadFromVector(std::span<const std::uint32_t> data, int startOffset, int count);
  void dispose();
  // Frees what dispose would; nothing for an object of a lost context.
  ~IndexBuffer3D();

  int numIndices() const { return mNumIndices; }
  // The largest index in the whole buffer, and among first .. first + count - 1 (draw-time checks).
  std::uint16_t maxIndex() const { return mMax; }
  std::uint16_t maxIndex(int first, int count) const;

 private:
  friend class Context3D;
  IndexBuffer3D(std::shared_ptr<ContextLink> link, int numIndices, bool dynamic);

  std::shared_ptr<ContextLink> mLink;
  unsigned mName = 0;
  int mNumIndices;
  bool mDisposed = false;
  // A copy of the indices, so draws can be checked against the vertex buffers' sizes.
  std::vector<std::uint16_t> mIndices;
  std::uint16_t mMax = 0;
};

}  // namespace platform::display3D
