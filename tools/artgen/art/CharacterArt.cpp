#include "art/CharacterArt.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "VoxelRenderer.h"
#include "art/ArtKit.h"

namespace artgen {

namespace {

constexpr int kCharacters = 36;
constexpr double kFeetBelowCentre = 12;  // the hero's shadow lies 12 points below its picture's centre
constexpr double kRim = 1.3;
constexpr double kEnlarge = 1.2;      // the models' cells are drawn this much larger than written
constexpr double kMaxFrameHeight = 160;  // the character selection shrinks taller pictures

// Direction codes face screen up-right (0), down-right (1), down-left (2) and up-left (3); the models face
// +y, which the camera shows down and to the left.
int turnsFor(int direction) {
  static const int turns[4] = {2, 1, 0, 3};
  return turns[direction];
}

std::string modelPath(int id, const std::string& assetsDir) {
  namespace fs = std::filesystem;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d_", id);
  for (const auto& e : fs::directory_iterator(assetsDir + "/characters")) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && e.path().extension() == ".txt") return e.path().string();
  }
  throw std::runtime_error("no model for character " + std::to_string(id));
}

struct Framed {
  std::shared_ptr<const VoxelModel> turned[4];
  int width = 0, height = 0;
};

Framed frameAt(const VoxelModel& model) {
  Framed f;
  double halfW = 0, halfH = 0;
  for (int d = 0; d < 4; ++d) {
    f.turned[d] = std::make_shared<VoxelModel>(model.turned(turnsFor(d)));
    Box b = VoxelRenderer::screenBounds(*f.turned[d]);
    halfW = std::max({halfW, -b.x0, b.x1});
    halfH = std::max({halfH, -b.y0 - kFeetBelowCentre, b.y1 + kFeetBelowCentre});
  }
  f.width = 2 * static_cast<int>(std::ceil(halfW + kRim + 1));
  f.height = 2 * static_cast<int>(std::ceil(halfH + kRim + 1));
  return f;
}

// Enlarges the model, then shrinks it again where needed so that the picture stays within the height at
// which the character selection would scale it down.
Framed frame(const VoxelModel& source) {
  VoxelModel model = source;
  double size = source.voxelSize() * kEnlarge;
  for (;;) {
    model.setVoxelSize(size);
    Framed f = frameAt(model);
    if (f.height <= kMaxFrameHeight) return f;
    size *= 0.98;
  }
}

}  // namespace

Picture characterPicture(int id, int direction, const std::string& assetsDir) {
  Framed f = frame(*loadModel(modelPath(id, assetsDir)));
  Vec2 origin{f.width / 2.0, f.height / 2.0 + kFeetBelowCentre};
  return voxelPicture("human_" + std::to_string(id) + "_" + std::to_string(direction), "", f.turned[direction],
                      f.width, f.height, origin, kRim);
}

void addCharacterPictures(std::vector<Picture>& out, const std::string& assetsDir) {
  for (int id = 0; id < kCharacters; ++id) {
    std::string path = modelPath(id, assetsDir);
    Framed f = frame(*loadModel(path));
    Vec2 origin{f.width / 2.0, f.height / 2.0 + kFeetBelowCentre};
    std::string atlas = "atlas_chars_" + std::to_string(id / 12);
    for (int d = 0; d < 4; ++d) {
      out.push_back(voxelPicture("human_" + std::to_string(id) + "_" + std::to_string(d), atlas, f.turned[d], f.width,
                                 f.height, origin, kRim));
    }
  }
}

}  // namespace artgen
