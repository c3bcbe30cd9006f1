#pragma once
#include <string>
#include <vector>

#include "Image.h"

namespace artgen {

// Every picture side by side on a checkered ground, each with its key underneath, for looking at the art.
class ContactSheet {
 public:
  struct Item {
    std::string label;
    Image image;
  };

  static Image compose(const std::vector<Item>& items, int columns);
};

}  // namespace artgen
