/*
 * Keeps one process-wide map from easing names to curve functions and implements the built-in
 * curves as static functions of a ratio from 0 to 1. The map is filled with the built-in curves on
 * the first lookup or registration. Each in-out and out-in variant is built by easeCombined, which
 * runs one curve over the first half of the ratio and another over the second half, each squeezed
 * into half the output. A lookup returns an empty function for an unknown name, so callers must
 * test the result.
 */
#include "engine/animation/Transitions.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/scene/AbstractClassError.h"

namespace engine::animation {

namespace {
// Null until the first getTransition or registerTransition call. registerDefaults replaces the
// whole map, so it runs only while this is null, and a curve registered early is never wiped out
// later.
std::unique_ptr<std::unordered_map<std::string, TransitionFunc>> sTransitions;
}

Transitions::Transitions() { throw errors::AbstractClassError(); }

TransitionFunc Transitions::getTransition(const std::string& name) {
  if (!sTransitions) registerDefaults();
  auto it = sTransitions->find(name);
  return it == sTransitions->end() ? TransitionFunc() : it->second;
}

void Transitions::registerTransition(const std::string& name, TransitionFunc func) {
  if (!sTransitions) registerDefaults();
  (*sTransitions)[name] = std::move(func);
}

void Transitions::registerDefaults() {
  sTransitions = std::make_unique<std::unordered_map<std::string, TransitionFunc>>();
  auto& t = *sTransitions;
  t[LINEAR] = &linear;
  t[EASE_IN] = &easeIn;
  t[EASE_OUT] = &easeOut;
  t[EASE_IN_OUT] = &easeInOut;
  t[EASE_OUT_IN] = &easeOutIn;
  t[EASE_IN_BACK] = &easeInBack;
  t[EASE_OUT_BACK] = &easeOutBack;
  t[EASE_IN_OUT_BACK] = &easeInOutBack;
  t[EASE_OUT_IN_BACK] = &easeOutInBack;
  t[EASE_IN_ELASTIC] = &easeInElastic;
  t[EASE_OUT_ELASTIC] = &easeOutElastic;
  t[EASE_IN_OUT_ELASTIC] = &easeInOutElastic;
  t[EASE_OUT_IN_ELASTIC] = &easeOutInElastic;
  t[EASE_IN_BOUNCE] = &easeInBounce;
  t[EASE_OUT_BOUNCE] = &easeOutBounce;
  t[EASE_IN_OUT_BOUNCE] = &easeInOutBounce;
  t[EASE_OUT_IN_BOUNCE] = &easeOutInBounce;
}

double Transitions::linear(double ratio) { return ratio; }

double Transitions::easeIn(double ratio) { return ratio * ratio * ratio; }

double Transitions::easeOut(double ratio) {
  double q = ratio - 1;
  return q * (q * q) + 1;
}

double Transitions::easeInOut(double ratio) { return easeCombined(&easeIn, &easeOut, ratio); }
double Transitions::easeOutIn(double ratio) { return easeCombined(&easeOut, &easeIn, ratio); }

double Transitions::easeInBack(double ratio) {
  // The bracket equals 1 at ratio 1, so the curve runs from 0 to exactly 1. In between it first
  // dips below zero; at ratio 0.5 it gives 0.25 * (1.35079 - 1.70158), which is negative.
  return std::pow(ratio, 2) * (2.70158 * ratio - 1.70158);
}

double Transitions::easeOutBack(double ratio) {
  double q = ratio - 1;
  // Mirrors easeInBack. At ratio 0, q is -1, so the result is 1 * (-2.70158 + 1.70158) + 1 = 0. At
  // ratio 1, q is 0 and the result is exactly 1.
  return std::pow(q, 2) * (2.70158 * q + 1.70158) + 1;
}

double Transitions::easeInOutBack(double ratio) { return easeCombined(&easeInBack, &easeOutBack, ratio); }
double Transitions::easeOutInBack(double ratio) { return easeCombined(&easeOutBack, &easeInBack, ratio); }

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPeriod = 0.3;
constexpr double kQuarterPeriod = 0.075;
}  // namespace

double Transitions::easeInElastic(double ratio) {
  // The ends are returned unchanged so the curve starts at exactly 0 and ends at exactly 1. At
  // ratio 0 the exponential term alone would leave a small nonzero value.
  if (ratio == 0 || ratio == 1) return ratio;
  double q = ratio - 1;
  return -(std::pow(2.0, 10 * q) * std::sin((q - kQuarterPeriod) * kTwoPi / kPeriod));
}

double Transitions::easeOutElastic(double ratio) {
  if (ratio == 0 || ratio == 1) return ratio;
  return std::pow(2.0, -10 * ratio) * std::sin((ratio - kQuarterPeriod) * kTwoPi / kPeriod) + 1;
}

double Transitions::easeInOutElastic(double ratio) {
  return easeCombined(&easeInElastic, &easeOutElastic, ratio);
}
double Transitions::easeOutInElastic(double ratio) {
  return easeCombined(&easeOutElastic, &easeInElastic, ratio);
}

// Mirrors easeOutBounce in both time and value, so the bounces come at the start.
double Transitions::easeInBounce(double ratio) { return 1 - easeOutBounce(1 - ratio); }

double Transitions::easeOutBounce(double ratio) {
  const double s = 7.5625;
  const double p = 2.75;
  // Four parabolic arcs, cut at 1/p, 2/p and 2.5/p. At ratio 1 the last arc gives 7.5625 * (0.125
  // / 2.75)^2 + 0.984375 = 1, so the curve ends exactly at 1.
  if (ratio < 1.0 / p) return s * std::pow(ratio, 2);
  if (ratio < 2.0 / p) return s * std::pow(ratio - 1.5 / p, 2) + 0.75;
  if (ratio < 2.5 / p) return s * std::pow(ratio - 2.25 / p, 2) + 0.9375;
  return s * std::pow(ratio - 2.625 / p, 2) + 0.984375;
}

double Transitions::easeInOutBounce(double ratio) { return easeCombined(&easeInBounce, &easeOutBounce, ratio); }
double Transitions::easeOutInBounce(double ratio) { return easeCombined(&easeOutBounce, &easeInBounce, ratio); }

double Transitions::easeCombined(double (*startFunc)(double), double (*endFunc)(double), double ratio) {
  if (ratio < 0.5) return 0.5 * startFunc(ratio * 2);
  return 0.5 * endFunc((ratio - 0.5) * 2) + 0.5;
}

}  // namespace engine::animation
