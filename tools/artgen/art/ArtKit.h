#pragma once
// Helpers shared by the picture makers: reading sources, voxel pictures, frames.
#include <memory>
#include <string>
#include <vector>

#include "Picture.h"
#include "Shape.h"
#include "VoxelModel.h"

namespace artgen {

std::string readText(const std::string& path);
std::shared_ptr<const VoxelModel> loadModel(const std::string& path);

// The tile's top face is a 116 x 86 diamond; its centre lies 11 points above the picture's centre.
constexpr double kTileHalfWidth = 58;
constexpr double kTileHalfHeight = 43;
constexpr double kTileCentreDiff = 11;
constexpr int kTileFrameWidth = 120;
constexpr int kTileFrameHeight = 124;

// A voxel model drawn into a frame of w x h points with the model's origin at `origin`, optionally with a
// dark rim of `rim` points.
Picture voxelPicture(std::string key, std::string atlas, std::shared_ptr<const VoxelModel> model, int w, int h,
                     Vec2 origin, double rim);

}  // namespace artgen
