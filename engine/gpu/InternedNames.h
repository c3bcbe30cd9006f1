#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::core {

// Render-state names (blend modes, texture smoothing) as small numbers: the render walk and batching
// compare numbers where they compared strings. Equal names have equal numbers; a name keeps its
// number, and its text its address, for the life of the program. Like the display tree, for the main
// loop's thread only.
class InternedNames {
 public:
  // Numbered before any other name.
  static constexpr int32_t EMPTY = 0;
  static constexpr int32_t AUTO = 1;
  static constexpr int32_t NONE = 2;
  static constexpr int32_t NORMAL = 3;
  static constexpr int32_t BILINEAR = 4;
  static constexpr int32_t TRILINEAR = 5;

  InternedNames();  // always throws: the class has only statics

  // Numbers a name not seen before (names come from code and assets, so the table stays small).
  static int32_t idOf(std::string_view name);
  // Throws RangeError for a number never handed out.
  static const std::string& nameOf(int32_t id);
};

}  // namespace engine::core
