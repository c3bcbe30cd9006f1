/*
 * Reads model sources, expanding include lines before parsing, and wraps a voxel model in a
 * Picture whose render callback draws it at whatever scale is asked for.
 */
#include "art/ArtKit.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "VoxelRenderer.h"

namespace artgen {

// Throws when the file cannot be opened; otherwise returns its whole contents.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::shared_ptr<const VoxelModel> loadModel(const std::string& path) {
  // "include FILE" lines pull in a shared part (a body template) from the same folder.
  std::string dir = path.substr(0, path.find_last_of('/') + 1);
  std::istringstream lines(readText(path));
  std::string line, text;
  while (std::getline(lines, line)) {
    // Only lines that begin with "include " count. Included text is not searched for further
    // includes, and parse errors give line numbers in the expanded text.
    if (line.rfind("include ", 0) == 0) {
      text += readText(dir + line.substr(8)) + "\n";
    } else {
      text += line + "\n";
    }
  }
  return std::make_shared<VoxelModel>(VoxelModel::parse(text, path));
}

Picture voxelPicture(std::string key, std::string atlas, std::shared_ptr<const VoxelModel> model, int w, int h,
                     Vec2 origin, double rim) {
  Picture p;
  p.key = std::move(key);
  p.atlas = std::move(atlas);
  p.width = w;
  p.height = h;
  p.render = [model, w, h, origin, rim](int scale) {
    Image img = VoxelRenderer::render(*model, w, h, origin, scale);
    // The rim is given in points, so it is multiplied by scale to stay the same width in the
    // drawing.
    if (rim > 0) img = img.outlined(static_cast<float>(rim * scale), hex(0x2a2148, 0.9f));
    return img;
  };
  return p;
}

}  // namespace artgen
