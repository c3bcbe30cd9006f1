/*
 * Stores the figure as a flat byte grid of 64 x 64 x 80 cells, where 0 means empty and any other
 * value is a material index plus one, and fills it by running a text description line by line.
 * Each line either sets a model property (voxel size, seed, a named colour), recolours cells that
 * earlier lines already filled (side views, layers, drips, speckles), or writes every cell whose
 * centre lies inside a shape. Shapes overwrite whatever is there and recolouring touches only
 * filled cells, so line order matters: later shapes win, and recolour lines act only on what
 * exists so far. A "mirror" prefix repeats the work with x reflected about the line between cells
 * -1 and 0. turned builds a fresh grid that keeps the materials, so cell values still name the
 * same colours.
 */
#include "VoxelModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace artgen {

namespace {

using Inside = std::function<bool(double, double, double)>;

double segmentDistance3(double px, double py, double pz, const double* a, const double* b) {
  double bx = b[0] - a[0], by = b[1] - a[1], bz = b[2] - a[2];
  double qx = px - a[0], qy = py - a[1], qz = pz - a[2];
  double bb = bx * bx + by * by + bz * bz;
  double h = bb > 0 ? std::clamp((qx * bx + qy * by + qz * bz) / bb, 0.0, 1.0) : 0.0;
  double dx = qx - bx * h, dy = qy - by * h, dz = qz - bz * h;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Sized 64 * 64 * 80 cells, all starting at 0, which means empty.
VoxelModel::VoxelModel() : mCells(static_cast<size_t>(kHalf * 2) * kHalf * 2 * kHeight, 0) {}

uint8_t VoxelModel::at(int x, int y, int z) const {
  // Reads outside the grid give 0, so neighbour tests at the edges treat the outside as empty.
  if (x < -kHalf || x >= kHalf || y < -kHalf || y >= kHalf || z < 0 || z >= kHeight) return 0;
  // The index runs z slowest, then y, then x, each shifted by kHalf so that -kHalf maps to 0. For
  // example, (0,0,1) is at ((1*64) + 32) * 64 + 32 = 6176.
  return mCells[(static_cast<size_t>(z) * kHalf * 2 + (y + kHalf)) * kHalf * 2 + (x + kHalf)];
}

void VoxelModel::set(int x, int y, int z, uint8_t value) {
  // Writes outside the grid are dropped, so shapes may reach past the edges.
  if (x < -kHalf || x >= kHalf || y < -kHalf || y >= kHalf || z < 0 || z >= kHeight) return;
  mCells[(static_cast<size_t>(z) * kHalf * 2 + (y + kHalf)) * kHalf * 2 + (x + kHalf)] = value;
}

VoxelModel VoxelModel::turned(int quarterTurns) const {
  VoxelModel out;
  // The new grid starts empty; the materials are copied so that cell values keep naming the same
  // materials.
  out.mMaterials = mMaterials;
  out.mVoxelSize = mVoxelSize;
  out.mSeed = mSeed;
  // Brings any count, negative ones included, into 0..3. For example, -1 becomes 3 and 5 becomes
  // 1.
  int q = ((quarterTurns % 4) + 4) % 4;
  for (int z = 0; z < kHeight; ++z) {
    for (int y = -kHalf; y < kHalf; ++y) {
      for (int x = -kHalf; x < kHalf; ++x) {
        uint8_t v = at(x, y, z);
        if (!v) continue;
        int nx = x, ny = y;
        // Cells are indexed by their lower corner, so turning about the vertical axis through the
        // origin sends the cell spanning x..x+1 to -x-1. With q = 1, cell (0, 5) goes to (5, -1),
        // which carries +y onto +x.
        if (q == 1) { nx = y; ny = -x - 1; }
        if (q == 2) { nx = -x - 1; ny = -y - 1; }
        if (q == 3) { nx = -y - 1; ny = x; }
        out.set(nx, ny, z, v);
      }
    }
  }
  return out;
}

// Changes every material with this name; a name that isn't present changes nothing.
void VoxelModel::recolor(const std::string& material, Rgba color) {
  for (Material& m : mMaterials) {
    if (m.name == material) m.color = color;
  }
}

VoxelModel VoxelModel::parse(const std::string& text, const std::string& sourceName) {
  VoxelModel model;
  std::map<std::string, uint8_t> names;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  // Throws with the source name and the current line number; every error below goes through here.
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(sourceName + ":" + std::to_string(lineNo) + ": " + why);
  };
  while (std::getline(lines, line)) {
    ++lineNo;
    // Everything after '#' is a comment. Blank and comment-only lines are skipped when reading cmd
    // fails.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) continue;
    // mirror may prefix any command but only changes shapes and the four side views, which then
    // run twice; on other commands it has no effect.
    bool mirror = false;
    if (cmd == "mirror") {
      mirror = true;
      if (!(in >> cmd)) fail("mirror needs a shape");
    }
    if (cmd == "voxel") {
      if (!(in >> model.mVoxelSize) || model.mVoxelSize <= 0) fail("bad voxel size");
      continue;
    }
    if (cmd == "seed") {
      if (!(in >> model.mSeed)) fail("bad seed");
      continue;
    }
    if (cmd == "color") {
      Material m;
      std::string hexText;
      if (!(in >> m.name >> hexText)) fail("color needs a name and a hex value");
      // The hex text is read in base 16. Any further words are either "flat" or a number taken as
      // the noise amount.
      m.color = hex(static_cast<uint32_t>(std::stoul(hexText, nullptr, 16)));
      std::string extra;
      while (in >> extra) {
        if (extra == "flat") m.flat = true;
        else m.noise = std::stof(extra);
      }
      // Redefining a known colour replaces that material in place and keeps its index, so cells
      // already painted with it take on the new colour.
      if (names.count(m.name)) {
        model.mMaterials[names[m.name] - 1] = m;
      } else {
        // The limit keeps index plus one within uint8_t, with 0 reserved for empty.
        if (model.mMaterials.size() >= 250) fail("too many colours");
        model.mMaterials.push_back(m);
        // The stored value is the 1-based position, which is what at returns for cells of this
        // material.
        names[m.name] = static_cast<uint8_t>(model.mMaterials.size());
      }
      continue;
    }
    if (cmd == "front" || cmd == "back" || cmd == "side" || cmd == "top") {
      // colour a b w h: recolours the outermost filled cell of each column seen from that side
      // (front: +y, columns x a..a+w-1, z b..b+h-1; back: -y; side: +x with columns y, z; top: +z with x, y).
      std::string matName;
      int a0, b0, w, h;
      if (!(in >> matName >> a0 >> b0 >> w >> h)) fail(cmd + " needs a colour, a position and a size");
      auto it = names.find(matName);
      if (it == names.end()) fail("unknown colour " + matName);
      // With mirror, the second pass reflects the column coordinate a to -a-1 for front, back and
      // top; for side it instead scans from the -x side.
      for (int pass = 0; pass < (mirror ? 2 : 1); ++pass) {
        for (int i = 0; i < w; ++i) {
          for (int j = 0; j < h; ++j) {
            int a = a0 + i, b = b0 + j;
            if (pass == 1 && cmd != "side") a = -a - 1;
            if (cmd == "front" || cmd == "back") {
              // Walks the column from the viewer's side and recolours only the first filled cell
              // it meets, so cells behind it keep their colour; an empty column is left as it is.
              for (int k = 0; k < kHalf * 2; ++k) {
                int y = cmd == "front" ? kHalf - 1 - k : -kHalf + k;
                if (model.at(a, y, b)) { model.set(a, y, b, it->second); break; }
              }
            } else if (cmd == "side") {
              for (int k = 0; k < kHalf * 2; ++k) {
                int x = pass == 0 ? kHalf - 1 - k : -kHalf + k;
                if (model.at(x, a, b)) { model.set(x, a, b, it->second); break; }
              }
            } else {
              for (int z = kHeight - 1; z >= 0; --z) {
                if (model.at(a, b, z)) { model.set(a, b, z, it->second); break; }
              }
            }
          }
        }
      }
      continue;
    }
    if (cmd == "layer") {  // colour z0 z1: recolours the filled cells between the two heights
      std::string matName;
      double z0, z1;
      if (!(in >> matName >> z0 >> z1)) fail("layer needs a colour and two heights");
      auto it = names.find(matName);
      if (it == names.end()) fail("unknown colour " + matName);
      for (int z = 0; z < kHeight; ++z) {
        // A layer takes the cells whose centre height lies in [z0, z1]. For example, z0 = 2 and z1
        // = 4 take cells 2 and 3 (centres 2.5 and 3.5) but not cell 4 (centre 4.5).
        if (z + 0.5 < z0 || z + 0.5 > z1) continue;
        for (int y = -kHalf; y < kHalf; ++y) {
          for (int x = -kHalf; x < kHalf; ++x) {
            if (model.at(x, y, z)) model.set(x, y, z, it->second);
          }
        }
      }
      continue;
    }
    if (cmd == "drip" || cmd == "speckle") {
      std::string matName, onName;
      if (!(in >> matName)) fail(cmd + " needs a colour");
      auto it = names.find(matName);
      if (it == names.end()) fail("unknown colour " + matName);
      uint8_t value = it->second;
      if (cmd == "drip") {  // x0 y0 x1 y1 top depth: hangs the colour down the border of the rectangle
        int x0, y0, x1, y1, top, depth;
        if (!(in >> x0 >> y0 >> x1 >> y1 >> top >> depth)) fail("drip needs x0 y0 x1 y1 top depth");
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            // Only cells on the border of the rectangle x0..x1-1 by y0..y1-1 get drips.
            if (x != x0 && x != x1 - 1 && y != y0 && y != y1 - 1) continue;
            // A hash of cell position and seed picks a drip length d in 0..depth, so the same seed
            // gives the same drips on every run.
            uint32_t h = static_cast<uint32_t>((x * 73856093) ^ (y * 19349663) ^ static_cast<int>(model.mSeed * 83492791u));
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            int d = static_cast<int>(h % static_cast<uint32_t>(depth + 1));
            // Recolours filled cells from top-1 down to top-1-d, stopping at z = 0. With top = 10
            // and d = 2, that is cells 9, 8 and 7.
            for (int z = top - 1; z >= top - 1 - d && z >= 0; --z) {
              if (model.at(x, y, z)) model.set(x, y, z, value);
            }
          }
        }
      } else {  // on-colour probability: recolours some exposed cells
        double probability;
        if (!(in >> onName >> probability)) fail("speckle needs a colour and a probability");
        auto on = names.find(onName);
        if (on == names.end()) fail("unknown colour " + onName);
        for (int z = 0; z < kHeight; ++z) {
          for (int y = -kHalf; y < kHalf; ++y) {
            for (int x = -kHalf; x < kHalf; ++x) {
              if (model.at(x, y, z) != on->second) continue;
              // A cell with neighbours above, at +x and at +y has none of the three faces
              // VoxelRenderer draws, so it is skipped.
              if (model.at(x, y, z + 1) && model.at(x + 1, y, z) && model.at(x, y + 1, z)) continue;
              // The hash also mixes in the new colour, so two speckle lines with different colours
              // pick different cells.
              uint32_t h = static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u) ^ (z * 9973u)) + model.mSeed * 7919u +
                           value * 104729u;
              h ^= h >> 16;
              h *= 0x7feb352du;
              h ^= h >> 15;
              // The low 16 bits give a fraction in [0, 1). A probability of 0.25 recolours about a
              // quarter of the candidate cells.
              if ((h & 0xFFFF) / 65536.0 < probability) model.set(x, y, z, value);
            }
          }
        }
      }
      continue;
    }
    std::string mat;
    if (!(in >> mat)) fail("shape needs a colour");
    // "-" leaves the value at 0, so the shape carves cells out instead of filling them.
    uint8_t value = 0;
    if (mat != "-") {
      auto it = names.find(mat);
      if (it == names.end()) fail("unknown colour " + mat);
      value = it->second;
    }
    std::vector<double> a;
    double v;
    while (in >> v) a.push_back(v);
    // Each shape takes an exact count of numbers; any other count fails.
    auto need = [&](size_t n) {
      if (a.size() != n) fail(cmd + " needs " + std::to_string(n) + " numbers");
    };
    Inside inside;
    // box takes the min corner, then the max corner, both inclusive.
    if (cmd == "box") {
      need(6);
      inside = [a](double x, double y, double z) {
        return x >= a[0] && x <= a[3] && y >= a[1] && y <= a[4] && z >= a[2] && z <= a[5];
      };
    } else if (cmd == "ell") {
      need(6);
      inside = [a](double x, double y, double z) {
        double dx = (x - a[0]) / a[3], dy = (y - a[1]) / a[4], dz = (z - a[2]) / a[5];
        return dx * dx + dy * dy + dz * dz <= 1.0;
      };
    } else if (cmd == "cyl") {  // vertical: cx cy z0 z1 rx ry
      need(6);
      inside = [a](double x, double y, double z) {
        double dx = (x - a[0]) / a[4], dy = (y - a[1]) / a[5];
        return z >= a[2] && z <= a[3] && dx * dx + dy * dy <= 1.0;
      };
    } else if (cmd == "cylx") {  // along x: cy cz x0 x1 ry rz
      need(6);
      inside = [a](double x, double y, double z) {
        double dy = (y - a[0]) / a[4], dz = (z - a[1]) / a[5];
        return x >= a[2] && x <= a[3] && dy * dy + dz * dz <= 1.0;
      };
    } else if (cmd == "cyly") {  // along y: cx cz y0 y1 rx rz
      need(6);
      inside = [a](double x, double y, double z) {
        double dx = (x - a[0]) / a[4], dz = (z - a[1]) / a[5];
        return y >= a[2] && y <= a[3] && dx * dx + dz * dz <= 1.0;
      };
    } else if (cmd == "cone") {  // vertical frustum: cx cy z0 z1 r0 r1
      need(6);
      inside = [a](double x, double y, double z) {
        if (z < a[2] || z > a[3]) return false;
        // The radius goes linearly from r0 at z0 to r1 at z1; a frustum of zero height uses r0.
        double t = (a[3] > a[2]) ? (z - a[2]) / (a[3] - a[2]) : 0;
        double r = a[4] + (a[5] - a[4]) * t;
        return (x - a[0]) * (x - a[0]) + (y - a[1]) * (y - a[1]) <= r * r;
      };
    } else if (cmd == "line") {  // x0 y0 z0 x1 y1 z1 r
      need(7);
      inside = [a](double x, double y, double z) {
        double p0[3] = {a[0], a[1], a[2]}, p1[3] = {a[3], a[4], a[5]};
        return segmentDistance3(x, y, z, p0, p1) <= a[6];
      };
    } else if (cmd == "disc") {  // any facing: cx cy cz nx ny nz radius thickness
      need(8);
      // The facing need not have unit length, because along is divided by its length. The disc is
      // the slab within thickness/2 of the centre plane, cut to the given radius.
      double n = std::sqrt(a[3] * a[3] + a[4] * a[4] + a[5] * a[5]);
      if (n <= 0) fail("disc needs a facing");
      inside = [a, n](double x, double y, double z) {
        double dx = x - a[0], dy = y - a[1], dz = z - a[2];
        double along = (dx * a[3] + dy * a[4] + dz * a[5]) / n;
        double across2 = dx * dx + dy * dy + dz * dz - along * along;
        return std::abs(along) <= a[7] / 2 && across2 <= a[6] * a[6];
      };
    } else if (cmd == "vox") {  // one cell by index
      need(3);
      inside = [a](double x, double y, double z) {
        // Matches only the cell with this index, since a cell centre floors back to its own index.
        return std::floor(x) == a[0] && std::floor(y) == a[1] && std::floor(z) == a[2];
      };
    } else {
      fail("unknown shape " + cmd);
    }
    // Shapes are tested at cell centres. The mirrored pass negates x, so a shape centred at x = 5
    // also fills the cells around x = -5.
    for (int pass = 0; pass < (mirror ? 2 : 1); ++pass) {
      double flip = pass == 0 ? 1.0 : -1.0;
      for (int z = 0; z < kHeight; ++z) {
        for (int y = -kHalf; y < kHalf; ++y) {
          for (int x = -kHalf; x < kHalf; ++x) {
            if (inside(flip * (x + 0.5), y + 0.5, z + 0.5)) model.set(x, y, z, value);
          }
        }
      }
    }
  }
  return model;
}

}  // namespace artgen
