#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/play/Difficulty.h"
#include "game/play/Point3D.h"

namespace game {

// The path of one run. It starts straight (and, for the tutorial, with a fixed lesson of three steps and
// three rises), then turns a quarter at a time every few points and climbs when it runs up the screen,
// descends when it runs down. It is generated in blocks of BLOCK points and grows on demand with the same
// rules, so a long run never runs out of track.
class TrackPath {
 public:
  static constexpr std::size_t BLOCK = 1500;

  TrackPath(bool tutorial, Difficulty::Random random);

  std::size_t size() const { return mPoints.size(); }
  // The point at `index`, generating the path up to it first.
  const Point3D& at(std::size_t index);
  // Makes sure the path holds at least `count` points.
  void ensure(std::size_t count);
  const std::vector<Point3D>& points() const { return mPoints; }

 private:
  void generateBlock();

  Difficulty::Random mRandom;
  std::vector<Point3D> mPoints;
  std::int32_t mLevel = 0;
  std::int32_t mDirection = 0;
  std::size_t mNextTurn = 10;
};

}  // namespace game
