/*
 * Keeps two name-to-factor maps in one function-local static: index 0 is for straight colours and
 * index 1 for premultiplied ones. Lookups and registrations both go through table(), so a mode
 * registered at run time is found by every later lookup.
 */
#include "engine/gpu/BlendMode.h"

#include "engine/scene/AbstractClassError.h"
#include "platform/Errors.h"

namespace engine::display {

// Construction always throws, so the class is only used through its statics.
BlendMode::BlendMode() { throw errors::AbstractClassError(); }

std::array<std::map<std::string, BlendMode::Factors, std::less<>>, 2>& BlendMode::table() {
  static std::array<std::map<std::string, Factors, std::less<>>, 2> sBlendFactors = {{
      {
          {"none", {"one", "zero"}},
          {"normal", {"sourceAlpha", "oneMinusSourceAlpha"}},
          {"add", {"sourceAlpha", "destinationAlpha"}},
          {"multiply", {"destinationColor", "oneMinusSourceAlpha"}},
          {"screen", {"sourceAlpha", "one"}},
          {"erase", {"zero", "oneMinusSourceAlpha"}},
          {"below", {"oneMinusDestinationAlpha", "destinationAlpha"}},
      },
      {
          {"none", {"one", "zero"}},
          {"normal", {"one", "oneMinusSourceAlpha"}},
          {"add", {"one", "one"}},
          {"multiply", {"destinationColor", "oneMinusSourceAlpha"}},
          {"screen", {"one", "oneMinusSourceColor"}},
          {"erase", {"zero", "oneMinusSourceAlpha"}},
          {"below", {"oneMinusDestinationAlpha", "destinationAlpha"}},
      },
  }};
  return sBlendFactors;
}

const BlendMode::Factors& BlendMode::getBlendFactors(const std::string& mode, bool premultipliedAlpha) {
  // The flag selects the map. "add" gives one/one when premultiplied and
  // sourceAlpha/destinationAlpha when not.
  auto& modes = table()[premultipliedAlpha ? 1 : 0];
  auto it = modes.find(mode);
  if (it == modes.end()) throw platform::ArgumentError("Invalid blend mode");
  return it->second;
}

void BlendMode::registerMode(const std::string& name, const std::string& sourceFactor,
                             const std::string& destFactor, bool premultipliedAlpha) {
  auto& own = table()[premultipliedAlpha ? 1 : 0];
  auto& other = table()[premultipliedAlpha ? 0 : 1];
  own[name] = Factors{sourceFactor, destFactor};
  // A name new to the other variant gets the same pair there, so lookups of either kind find it.
  // An existing entry of the other variant is kept, and registering the name again only overwrites
  // its own variant.
  if (other.find(name) == other.end()) other[name] = Factors{sourceFactor, destFactor};
}

}  // namespace engine::display
