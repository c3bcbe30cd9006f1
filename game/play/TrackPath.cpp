/*
 * Builds a run's path as points from the origin, each one step from the last in the current
 * direction and at the current level, with an optional tutorial start. Points are added in blocks
 * that end on multiples of BLOCK, and at and ensure keep adding blocks until the asked index
 * exists.
 */
#include "game/play/TrackPath.h"

#include <utility>

#include "game/play/Projection.h"

namespace game {

TrackPath::TrackPath(bool tutorial, Difficulty::Random random) : mRandom(std::move(random)) {
  mPoints.reserve(BLOCK);
  mPoints.push_back({0, 0, 0, 0});
  if (tutorial) {
    // Three level steps, then three steps each one level up.
    for (auto p : {Point3D{-1, 0, 0, 0}, Point3D{-2, 0, 0, 0}, Point3D{-3, 0, 0, 0}, Point3D{-4, 0, 1, 0},
                   Point3D{-5, 0, 2, 0}, Point3D{-6, 0, 3, 0}})
      mPoints.push_back(p);
  }
  mLevel = mPoints.back().zIndex;
  generateBlock();
}

const Point3D& TrackPath::at(std::size_t index) {
  ensure(index + 1);
  return mPoints[index];
}

void TrackPath::ensure(std::size_t count) {
  while (mPoints.size() < count) generateBlock();
}

void TrackPath::generateBlock() {
  // Rounds up to the next multiple of BLOCK: 7 points give an end of 1500 and 1500 give 3000, so
  // each call adds at least one point.
  const std::size_t end = (mPoints.size() / BLOCK + 1) * BLOCK;
  mPoints.reserve(end);
  while (mPoints.size() < end) {
    const std::size_t n = mPoints.size();
    const Point3D prev = mPoints.back();
    // The first turn comes at point 10, and each turn pushes the next one on by the difficulty's
    // frequency for that index.
    if (n >= mNextTurn) {
      const std::int32_t frequency = Difficulty::getChangeDirectionFrequency(static_cast<std::int32_t>(n), mRandom);
      // A quarter turn either way; the path never reverses directly.
      mDirection = (mDirection + (mRandom() < 0.5 ? 1 : 3)) % 4;
      mNextTurn += static_cast<std::size_t>(frequency);
    }
    if (mRandom() < Difficulty::getJumpProb(static_cast<double>(n))) {
      // Up the screen climbs, down the screen descends.
      mLevel += (mDirection == 0 || mDirection == 3) ? 1 : -1;
    }
    mPoints.push_back({prev.xIndex + Projection::stepX(mDirection), prev.yIndex + Projection::stepY(mDirection),
                       mLevel, mDirection});
  }
}

}  // namespace game
