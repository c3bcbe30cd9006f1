#pragma once
#include <string>
#include <vector>

namespace game {

// One playable character: its price in gold, a name no screen shows, the scale of its shadow and its
// voice sounds (an empty key stands for silence).
class CharDef {
 public:
  CharDef(std::string name, double scale = 1, int price = 200, std::vector<std::string> sounds = {})
      : price(price), name(std::move(name)), shadowScale(scale), sounds(std::move(sounds)) {}

  double price;
  std::string name;
  double shadowScale;
  std::vector<std::string> sounds;
};

}  // namespace game
