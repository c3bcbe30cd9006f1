#pragma once
#include <string>

namespace engine::textures {

// Names of the texture sampling filters. Holds only statics.
class TextureSmoothing {
 public:
  static inline const std::string NONE = "none";
  static inline const std::string BILINEAR = "bilinear";
  static inline const std::string TRILINEAR = "trilinear";

  TextureSmoothing();  // always throws: the class has only statics

  static bool isValid(const std::string& smoothing) {
    return smoothing == NONE || smoothing == BILINEAR || smoothing == TRILINEAR;
  }
};

}  // namespace engine::textures
