#pragma once
#include <array>
#include <map>
#include <string>

namespace engine::display {

// Blend-mode names and the GPU blend factors (source, destination) of each, once for straight and
// once for premultiplied colours. Holds only statics.
class BlendMode {
 public:
  using Factors = std::array<std::string, 2>;

  static inline const std::string AUTO = "auto";
  static inline const std::string NONE = "none";
  static inline const std::string NORMAL = "normal";
  static inline const std::string ADD = "add";
  static inline const std::string MULTIPLY = "multiply";
  static inline const std::string SCREEN = "screen";
  static inline const std::string ERASE = "erase";
  static inline const std::string BELOW = "below";

  BlendMode();  // always throws: the class has only statics

  // The stored pair; throws ArgumentError "Invalid blend mode" for an unknown mode (also "auto").
  static const Factors& getBlendFactors(const std::string& mode, bool premultipliedAlpha = true);
  // Stores the pair for one variant, and for the other too when that has no entry of the name yet.
  static void registerMode(const std::string& name, const std::string& sourceFactor, const std::string& destFactor,
                           bool premultipliedAlpha = true);

 private:
  static std::array<std::map<std::string, Factors, std::less<>>, 2>& table();
};

}  // namespace engine::display
