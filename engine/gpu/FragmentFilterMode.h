#pragma once
#include <string>

namespace engine::filters {

// How a filter's output combines with its object. Holds only statics.
class FragmentFilterMode {
 public:
  static inline const std::string REPLACE = "replace";
  static inline const std::string BELOW = "below";
  static inline const std::string ABOVE = "above";

  FragmentFilterMode();  // always throws: the class has only statics
};

}  // namespace engine::filters
