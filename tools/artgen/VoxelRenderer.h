#pragma once
#include "Image.h"
#include "Shape.h"
#include "VoxelModel.h"

namespace artgen {

// Draws voxel figures with the game's isometric camera: one step along x moves a point down and right,
// one along y down and left, the ground diamond of a square cell is 116 x 86 points wide when its side is
// 82.02 points, as the game's tiles are. The top faces are lit, the left faces less, the right ones least.
class VoxelRenderer {
 public:
  static constexpr double kSin = 43.0 / 58.0;  // the camera's elevation gives the tiles' 58 : 43 slope
  static double cosine();

  // Screen offset in points of a model point (in cells) from the model's origin.
  static Vec2 project(double x, double y, double z, double voxelSize);
  // The box around every filled cell on screen, in points from the model's origin.
  static Box screenBounds(const VoxelModel& model);

  // An image frameWidth x frameHeight points at `scale` pixels per point, with the model's origin at
  // `origin` (points from the top-left corner); supersampled at samplesPerPoint per point and axis.
  static Image render(const VoxelModel& model, int frameWidth, int frameHeight, Vec2 origin, int scale,
                      int samplesPerPoint = 8);
};

}  // namespace artgen
