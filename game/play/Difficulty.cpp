/*
 * Pure functions of the score: stepped bases for the spacing of turns, a jump chance, and a
 * piecewise-linear rate at which the fall budget runs out.
 */
#include "game/play/Difficulty.h"

#include <algorithm>
#include <cmath>

#include "platform/Number.h"

namespace game {

std::int32_t Difficulty::getChangeDirectionFrequency(std::int32_t score, const Random& random) {
  std::int32_t base = 10;
  if (score >= 220) {
    base = 7;
  } else if (score >= 150) {
    base = 8;
  } else if (score >= 100) {
    base = 9;
  }
  // An integer from -2 to 2 with equal chances.
  const double spread = std::floor(5 * random()) - 2;
  return base + platform::toInt32(spread);
}

double Difficulty::getJumpProb(double score) {
  if (score < 3) return 0;
  if (score < 100) return 0.2;
  // std::max makes 0.3 a floor from score 100 on; the sloped term passes it only beyond a score of
  // about 243, so a score of 300 gives 0.34.
  return std::max(0.2 + (score - 100) * 0.007 * 0.1, 0.3);
}

double Difficulty::getDtSpeed(double score, bool sliding) {
  if (sliding) return 1.5;
  if (score < 50) return score / 60 + 1.5;
  // This piece starts at 50/60 + 1.5 ≈ 2.333, which joins the first piece at 50; a score of 99
  // gives about 4.0.
  if (score < 100) return 2.3333333333333335 + (score - 50) * 0.034;
  if (score < 150) return (score - 100) / 100 + 4;
  if (score < 200) return (score - 150) / 100 + 4.5;
  return (score - 200) / 200 + 5;
}

}  // namespace game
