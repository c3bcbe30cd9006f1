/*
 * For each setting in the sky folder's settings file, builds a painted background, a voxel ground
 * tile, a best-score marker, a bird (a painted comet or a voxel model) and four recoloured voxel
 * clouds. readSettings turns the line-based file into Setting records; each line after a "setting"
 * line adds to the latest record. Painted pictures capture what they need in their render lambdas
 * and draw in points through a Painter, so each scale draws the same shapes, while voxel pictures
 * go through voxelPicture.
 */
#include "art/SkyArt.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Painter.h"
#include "VoxelRenderer.h"
#include "art/ArtKit.h"

namespace artgen {

namespace {

constexpr int kBackWidth = 700;
constexpr int kBackHeight = 1600;

struct Glow {
  double x, y, radius;
  Rgba color;
};

struct Bank {
  double y;
  Rgba color;
};

struct Setting {
  int id = -1;
  Paint::Stops sky;
  std::vector<Glow> glows;
  std::vector<Bank> banks;
  Rgba cloudTop, cloudShade, best;
  std::string tile, bird;
  bool moon = false;
};

uint32_t hexValue(const std::string& s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 16)); }

std::vector<Setting> readSettings(const std::string& path) {
  std::vector<Setting> out;
  std::istringstream lines(readText(path));
  std::string line;
  while (std::getline(lines, line)) {
    if (auto h = line.find('#'); h != std::string::npos) line.erase(h);
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) continue;
    if (cmd == "setting") {
      // A "setting" line starts a new record; its id names that setting's pictures and atlas.
      out.emplace_back();
      in >> out.back().id;
      continue;
    }
    // Any other line needs a setting before it, and an unknown command throws.
    if (out.empty()) throw std::runtime_error(path + ": " + cmd + " before any setting");
    Setting& s = out.back();
    std::string a, b;
    if (cmd == "sky") {
      double t;
      in >> t >> a;
      // Each sky line adds a gradient stop at position t, from top (0) to bottom.
      s.sky.push_back({t, hex(hexValue(a))});
    } else if (cmd == "glow") {
      Glow g;
      double alpha;
      in >> g.x >> g.y >> g.radius >> a >> alpha;
      g.color = hex(hexValue(a), static_cast<float>(alpha));
      s.glows.push_back(g);
    } else if (cmd == "bank") {
      Bank k;
      double alpha;
      in >> k.y >> a >> alpha;
      k.color = hex(hexValue(a), static_cast<float>(alpha));
      s.banks.push_back(k);
    } else if (cmd == "cloud") {
      in >> a >> b;
      s.cloudTop = hex(hexValue(a));
      s.cloudShade = hex(hexValue(b));
    } else if (cmd == "best") {
      in >> a;
      s.best = hex(hexValue(a));
    } else if (cmd == "tile") {
      in >> s.tile;
    } else if (cmd == "bird") {
      in >> s.bird;
    } else if (cmd == "moon") {
      s.moon = true;
    } else {
      throw std::runtime_error(path + ": unknown line " + cmd);
    }
  }
  return out;
}

Picture background(const Setting& s) {
  Picture p;
  p.key = "setting_" + std::to_string(s.id) + "_back";
  p.width = kBackWidth;
  p.height = kBackHeight;
  // Captures the setting by value so the picture can still render after the settings list is gone.
  p.render = [s](int scale) {
    Image img(kBackWidth * scale, kBackHeight * scale);
    Painter paint(img, scale);
    Shape all = Shape::rect(0, 0, kBackWidth, kBackHeight);
    paint.fill(all, Paint::linear({0, 0}, {0, kBackHeight}, s.sky));
    for (const Glow& g : s.glows) {
      paint.fill(Shape::circle({g.x, g.y}, g.radius),
                 Paint::radial({g.x, g.y}, g.radius, {{0.0, g.color}, {0.35, times(g.color, 0.5f)}, {1.0, Rgba{}}}));
    }
    if (s.moon) {
      // A crescent: a disc minus a smaller disc offset up and to the right.
      Shape moon = Shape::circle({520, 360}, 46) - Shape::circle({546, 342}, 40);
      paint.fill(moon, hex(0xfff4c9));
    }
    // Soft banks of far clouds: rows of overlapping discs with feathered edges.
    for (const Bank& k : s.banks) {
      for (int i = -1; i < 9; ++i) {
        // Discs every 90 points from x = -90 to 720, shifted by an amount that depends on the
        // bank's height, with radii between 40 and 100.
        double x = i * 90.0 + std::fmod(k.y * 0.37, 60.0);
        double r = 70 + 30 * std::sin(i * 1.7 + k.y);
        paint.fillSoft(Shape::circle({x, k.y + 20 * std::cos(i * 2.3)}, r), k.color, 40);
      }
      // A feathered rectangle fills everything below the bank's discs down past the bottom edge.
      paint.fillSoft(Shape::rect(-50, k.y + 10, kBackWidth + 50, kBackHeight + 50), k.color, 40);
    }
    return img;
  };
  return p;
}

Picture bestMarker(const Setting& s, const std::string& atlas) {
  Picture p;
  p.key = "setting_" + std::to_string(s.id) + "_best";
  p.atlas = atlas;
  p.width = kTileFrameWidth;
  p.height = kTileFrameHeight;
  Rgba color = s.best;
  p.render = [color](int scale) {
    Image img(kTileFrameWidth * scale, kTileFrameHeight * scale);
    Painter paint(img, scale);
    // The diamond centre sits kTileCentreDiff above the frame centre, where the tile's top face
    // lies.
    double cx = kTileFrameWidth / 2.0, cy = kTileFrameHeight / 2.0 - kTileCentreDiff;
    auto diamond = [&](double k) {
      return Shape::polygon({{cx, cy - kTileHalfHeight * k},
                             {cx + kTileHalfWidth * k, cy},
                             {cx, cy + kTileHalfHeight * k},
                             {cx - kTileHalfWidth * k, cy}});
    };
    // A filled diamond at 86% size under a soft and a sharp outline at 74%.
    paint.fill(diamond(0.86), times(color, 0.28f));
    paint.fillSoft(diamond(0.74).stroked(9), times(color, 0.6f), 5);
    paint.fill(diamond(0.74).stroked(4.5), tint(color, 0.35f));
    // A pennant on the far corner marks the tile of the best score.
    double px = cx, py = cy - kTileHalfHeight * 0.2;
    paint.fill(Shape::capsule({px, py}, {px, py - 40}, 2.2), hex(0x5b3b2a));
    // Grown by 1.5 to round the corners; a copy grown a further 1.8 behind it makes the dark
    // outline.
    Shape flag = Shape::polygon({{px + 1, py - 40}, {px + 28, py - 32}, {px + 1, py - 23}}).grown(1.5);
    paint.fill(flag.grown(1.8), hex(0x2a2148, 0.85f));
    paint.fill(flag, Paint::linear({px, py - 40}, {px + 28, py - 25}, {{0, tint(color, 0.4f)}, {1, color}}));
    paint.fill(Shape::ellipse({px, py + 1}, 5, 3), hex(0x000000, 0.25f));
    return img;
  };
  return p;
}

// Frames a voxel model with its pivot (the picture's centre) at the centre of its screen box.
Picture centredVoxel(const std::string& key, const std::string& atlas, std::shared_ptr<const VoxelModel> model,
                     double rim) {
  Box b = VoxelRenderer::screenBounds(*model);
  double margin = rim + 2;
  // The screen box plus rim + 2 on each side, rounded up and then up to an even number. A box 37.3
  // wide with rim 1.2 gives 37.3 + 6.4 = 43.7, so 44.
  int w = static_cast<int>(std::ceil(b.x1 - b.x0 + margin * 2));
  int h = static_cast<int>(std::ceil(b.y1 - b.y0 + margin * 2));
  w += w % 2;
  h += h % 2;
  // Shifts the origin so the middle of the screen box lands on the frame centre.
  Vec2 origin{w / 2.0 - (b.x0 + b.x1) / 2.0, h / 2.0 - (b.y0 + b.y1) / 2.0};
  return voxelPicture(key, atlas, std::move(model), w, h, origin, rim);
}

Picture comet(const std::string& key, const std::string& atlas) {
  Picture p;
  p.key = key;
  p.atlas = atlas;
  p.width = 150;
  p.height = 116;
  p.render = [](int scale) {
    Image img(150 * scale, 116 * scale);
    Painter paint(img, scale);
    // Flies down and to the left, so its tail streams up and to the right.
    Vec2 head{40, 80}, tail{140, 8};
    // A triangle from a 24-point-wide base at the head to a point at the tail, fading toward the
    // tail.
    Shape trail = Shape::polygon({{head.x - 12, head.y - 10}, {tail.x, tail.y}, {head.x + 12, head.y + 10}});
    paint.fillSoft(trail, Paint::linear(head, tail, {{0, hex(0xbfe9ff, 0.9f)}, {1, hex(0x7f7bff, 0)}}), 6);
    paint.fillSoft(Shape::circle(head, 26), Paint::radial(head, 26, {{0, hex(0xffffff, 0.9f)}, {1, hex(0x9ad8ff, 0)}}),
                   10);
    paint.fill(Shape::star(head, 4, 20, 4, 0.3), hex(0xffffff, 0.9f));
    paint.fill(Shape::circle(head, 7), hex(0xffffff));
    return img;
  };
  return p;
}

}  // namespace

void addSkyPictures(std::vector<Picture>& out, const std::string& assetsDir) {
  std::string dir = assetsDir + "/sky/";
  std::vector<Setting> settings = readSettings(dir + "settings.txt");
  for (const Setting& s : settings) {
    std::string prefix = "setting_" + std::to_string(s.id) + "_";
    std::string atlas = "atlas_sky_" + std::to_string(s.id);
    out.push_back(background(s));

    auto tile = loadModel(dir + s.tile);
    // The block's top face centre sits 11 points above the picture's centre.
    int cells = 0;
    while (tile->at(0, 0, cells)) ++cells;
    // project gives a negative y for height, so negating it gives the top face's rise in points.
    // Moving the origin down by that puts the top face centre kTileCentreDiff above the frame
    // centre.
    double top = -VoxelRenderer::project(0, 0, cells, tile->voxelSize()).y;  // height of the top face
    Vec2 origin{kTileFrameWidth / 2.0, kTileFrameHeight / 2.0 - kTileCentreDiff + top};
    out.push_back(voxelPicture(prefix + "tile", atlas, tile, kTileFrameWidth, kTileFrameHeight, origin, 0));
    out.push_back(bestMarker(s, atlas));

    // "comet" is a bird name that is painted instead of loaded as a model.
    if (s.bird == "comet") {
      out.push_back(comet(prefix + "bird", atlas));
    } else {
      out.push_back(centredVoxel(prefix + "bird", atlas, loadModel(dir + s.bird), 1.2));
    }
    for (int c = 1; c <= 4; ++c) {
      // Copied into a mutable model because loadModel returns a const one; its "top" and "base"
      // materials then take this setting's cloud colours.
      auto model = std::make_shared<VoxelModel>(*loadModel(dir + "cloud_" + std::to_string(c) + ".txt"));
      model->recolor("top", s.cloudTop);
      model->recolor("base", s.cloudShade);
      out.push_back(centredVoxel(prefix + "cloud_" + std::to_string(c), atlas, model, 0));
    }
  }
}

}  // namespace artgen
