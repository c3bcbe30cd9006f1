#pragma once
#include <cstdint>
#include <vector>

#include "platform/display3D/RenderStatistics.h"

namespace platform {
class GLSurface;
}

namespace platform::display3D {

// What a context shares with the objects it made: whether their GL names still exist, the surface to
// make current, the frame's counters and reusable scratch memory for format conversions.
class ContextLink {
 public:
  explicit ContextLink(GLSurface& surface) : surface(&surface) {}

  // Makes the GL context current; throws Error when the context is gone.
  void use(const char* what);
  // With error checking on, turns a pending GL error into a thrown Error.
  void check(const char* what);
  // Throws Error for an object of a context that is gone, or one that was disposed.
  void requireAlive(bool disposed, const char* what) const;

  bool alive = true;
  GLSurface* surface;
  bool errorChecking = false;
  bool s3tc = false;
  bool anisotropic = false;
  float maxAnisotropy = 1;
  RenderStatistics frame;
  std::vector<float> floats;
  std::vector<std::uint16_t> shorts;
  std::vector<std::uint8_t> bytes;
};

}  // namespace platform::display3D
