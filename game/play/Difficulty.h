#pragma once
#include <cstdint>
#include <functional>

namespace game {

// The run's difficulty curves: how often the path turns, how often it changes level, and how fast the
// oldest standing tile runs out of time.
class Difficulty {
 public:
  // A draw in [0, 1): the game's one random source.
  using Random = std::function<double()>;

  // Points between two turns of the path around index `score`: a base by score plus -2 to 2.
  static std::int32_t getChangeDirectionFrequency(std::int32_t score, const Random& random);
  // Chance that the path point at index `score` changes level.
  static double getJumpProb(double score);
  // Rate (per second) at which the oldest path tile's fall budget runs out.
  static double getDtSpeed(double score, bool sliding);
};

}  // namespace game
