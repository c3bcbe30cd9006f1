#pragma once
#include <functional>
#include <string>

namespace engine::animation {

// An easing curve: time ratio (0 at the start, 1 at the end) to progress.
using TransitionFunc = std::function<double(double)>;

// Registry of named easing curves for the engine tween. Static members only: constructing it throws
// AbstractClassError.
class Transitions {
 public:
  Transitions();

  static inline const std::string LINEAR = "linear";
  static inline const std::string EASE_IN = "easeIn";
  static inline const std::string EASE_OUT = "easeOut";
  static inline const std::string EASE_IN_OUT = "easeInOut";
  static inline const std::string EASE_OUT_IN = "easeOutIn";
  static inline const std::string EASE_IN_BACK = "easeInBack";
  static inline const std::string EASE_OUT_BACK = "easeOutBack";
  static inline const std::string EASE_IN_OUT_BACK = "easeInOutBack";
  static inline const std::string EASE_OUT_IN_BACK = "easeOutInBack";
  static inline const std::string EASE_IN_ELASTIC = "easeInElastic";
  static inline const std::string EASE_OUT_ELASTIC = "easeOutElastic";
  static inline const std::string EASE_IN_OUT_ELASTIC = "easeInOutElastic";
  static inline const std::string EASE_OUT_IN_ELASTIC = "easeOutInElastic";
  static inline const std::string EASE_IN_BOUNCE = "easeInBounce";
  static inline const std::string EASE_OUT_BOUNCE = "easeOutBounce";
  static inline const std::string EASE_IN_OUT_BOUNCE = "easeInOutBounce";
  static inline const std::string EASE_OUT_IN_BOUNCE = "easeOutInBounce";

  // The curve registered under the name; empty when there is none.
  static TransitionFunc getTransition(const std::string& name);
  // Stores a curve under the name, replacing an earlier one (defaults included). ("register" is a
  // keyword here.)
  static void registerTransition(const std::string& name, TransitionFunc func);

 private:
  static void registerDefaults();

  static double linear(double ratio);
  static double easeIn(double ratio);
  static double easeOut(double ratio);
  static double easeInOut(double ratio);
  static double easeOutIn(double ratio);
  static double easeInBack(double ratio);
  static double easeOutBack(double ratio);
  static double easeInOutBack(double ratio);
  static double easeOutInBack(double ratio);
  static double easeInElastic(double ratio);
  static double easeOutElastic(double ratio);
  static double easeInOutElastic(double ratio);
  static double easeOutInElastic(double ratio);
  static double easeInBounce(double ratio);
  static double easeOutBounce(double ratio);
  static double easeInOutBounce(double ratio);
  static double easeOutInBounce(double ratio);
  static double easeCombined(double (*startFunc)(double), double (*endFunc)(double), double ratio);
};

}  // namespace engine::animation
