#pragma once
// A small voxel figure: materials and a grid of cells around the origin (x right, y forward, z up; the
// figure stands on z = 0 with its footprint centred on x = y = 0). Built from a text description of
// boxes, ellipsoids, cylinders, discs facing any way and lines.
#include <cstdint>
#include <string>
#include <vector>

#include "Color.h"

namespace artgen {

struct Material {
  std::string name;
  Rgba color;
  float noise = 0;    // per-cell brightness jitter
  bool flat = false;  // ignores the face lighting (eyes, glowing parts)
};

class VoxelModel {
 public:
  static constexpr int kHalf = 32;  // cells from -kHalf to kHalf - 1 in x and y
  static constexpr int kHeight = 80;

  VoxelModel();

  // Parses the description; throws std::runtime_error naming the source and line on a bad line.
  static VoxelModel parse(const std::string& text, const std::string& sourceName);

  uint8_t at(int x, int y, int z) const;  // 0 when empty or outside, else material index + 1
  void set(int x, int y, int z, uint8_t value);
  const std::vector<Material>& materials() const { return mMaterials; }
  double voxelSize() const { return mVoxelSize; }
  uint32_t seed() const { return mSeed; }

  // The figure turned about the vertical axis so that its front (+y) faces +x (1), -y (2) or -x (3).
  VoxelModel turned(int quarterTurns) const;
  void recolor(const std::string& material, Rgba color);
  void setVoxelSize(double size) { mVoxelSize = size; }

 private:
  std::vector<uint8_t> mCells;
  std::vector<Material> mMaterials;
  double mVoxelSize = 4.0;
  uint32_t mSeed = 1;
};

}  // namespace artgen
