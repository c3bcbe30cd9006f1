/*
 * Renders a mock play screen from the pictures. Placer finds pictures by key and renders each one
 * at most once into its cache. It draws each picture centred at a design coordinate, shifted down
 * by dy and multiplied by scale. compose samples the setting's back picture to fill the screen,
 * then draws decorations, track tiles from back to front, a coin, a boost, the hero with shadows,
 * and interface pictures, in that order, since later draws cover earlier ones. checkChoice
 * validates the setting and character numbers by counting consecutive keys.
 */
#include "SceneMockup.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

namespace artgen {

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 1244;  // a 9 : 16 screen

struct Placer {
  std::map<std::string, const Picture*> byKey;
  std::map<std::string, Image> cache;
  Image& target;
  int scale;
  // compose sets this to (1244 - 800) / 2 = 222 design units.
  double dy;  // the screen's design offset (H_DIFF)

  const Picture& picture(const std::string& key) const {
    auto it = byKey.find(key);
    if (it == byKey.end()) throw std::runtime_error("the art has no picture named " + key);
    return *it->second;
  }

  const Image& get(const std::string& key) {
    auto c = cache.find(key);
    if (c != cache.end()) return c->second;
    const Picture& p = picture(key);
    // Loose pictures are rendered at scale 1 and atlas pictures at the placer's scale. std::map
    // nodes do not move, so the returned reference stays valid as the cache grows.
    return cache[key] = p.render(p.atlas.empty() ? 1 : scale);
  }

  // Draws the picture centred on (x, y) of the 700 x 800 design.
  void centred(const std::string& key, double x, double y, float alpha = 1.0f) {
    const Image& img = get(key);
    int s = picture(key).atlas.empty() ? 1 : scale;
    // A loose picture is accepted only when scale is 1; at scale 2 it throws here.
    if (s != scale) throw std::runtime_error(key + " is not drawn at this scale");
    // The top-left corner is the centre times scale minus half the image size, truncated toward
    // zero.
    target.draw(img, static_cast<int>((x)*scale - img.width() / 2.0), static_cast<int>((y + dy) * scale - img.height() / 2.0),
                alpha);
  }
};

bool hasKey(const std::vector<Picture>& pictures, const std::string& key) {
  return std::any_of(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.key == key; });
}

// How many of `first(0)`, `first(1)` ... exist, counting from 0 until one is missing.
template <typename KeyOf>
int countFromZero(const std::vector<Picture>& pictures, KeyOf keyOf) {
  // For example, if setting_0_back and setting_1_back exist but setting_2_back does not, the count
  // is 2, even when setting_3_back exists. Each probe scans the whole list.
  int n = 0;
  while (hasKey(pictures, keyOf(n))) ++n;
  return n;
}

void checkRange(const char* what, int value, int count) {
  if (value >= 0 && value < count) return;
  std::string message = "there is no " + std::string(what) + " " + std::to_string(value) + ": ";
  // For example: "there is no setting 5: the art has settings 0 to 1".
  if (count == 0) throw std::invalid_argument(message + "the art has none");
  throw std::invalid_argument(message + "the art has " + what + "s 0 to " + std::to_string(count - 1));
}

// Isometric grid: +x steps 58 left and 43 down, +y steps 58 right and 43 down, and each z level
// raises 23. For example, gx(1, 0) = 292 and gy(1, 0, 0) = 443.
double gx(int x, int y) { return 350 - 58.0 * x + 58.0 * y; }
double gy(int x, int y, int z) { return 400 + 43.0 * x + 43.0 * y - 23.0 * z; }

}  // namespace

void SceneMockup::checkChoice(const std::vector<Picture>& pictures, int setting, int character) {
  checkRange("setting", setting,
             countFromZero(pictures, [](int n) { return "setting_" + std::to_string(n) + "_back"; }));
  checkRange("character", character,
             countFromZero(pictures, [](int n) { return "human_" + std::to_string(n) + "_0"; }));
}

Image SceneMockup::compose(const std::vector<Picture>& pictures, int setting, int character, int scale) {
  Image out(kWidth * scale, kHeight * scale);
  // Aggregate order: byKey, cache, target, scale, dy.
  Placer put{{}, {}, out, scale, (kHeight - 800) / 2.0};
  for (const Picture& p : pictures) put.byKey[p.key] = &p;
  std::string prefix = "setting_" + std::to_string(setting) + "_";

  // The background is stretched to 714 units wide about the design centre.
  {
    const Picture* back = &put.picture(prefix + "back");
    Image src = back->render(1);
    // k is design units per back pixel. For example, a back 357 points wide gives k = 2.
    double k = 714.0 / back->width;
    for (int y = 0; y < out.height(); ++y) {
      for (int x = 0; x < out.width(); ++x) {
        // Inverse mapping: design x 350 and screen y 622 land on the back's centre. The truncated,
        // clamped lookup samples the nearest pixel and repeats the edge pixels.
        double u = ((x + 0.5) / scale - 350) / k + back->width / 2.0;
        double v = ((y + 0.5) / scale - kHeight / 2.0) / k + back->height / 2.0;
        int iu = std::clamp(static_cast<int>(u), 0, src.width() - 1), iv = std::clamp(static_cast<int>(v), 0, src.height() - 1);
        out.at(x, y) = src.at(iu, iv);
      }
    }
  }
  // Subtracting dy cancels Placer's offset, so these positions are screen coordinates rather than
  // design ones.
  put.centred("sky_star", 90, 120 - put.dy);
  put.centred("sky_star", 610, 60 - put.dy);
  put.centred(prefix + "cloud_1", 160, 150);
  put.centred(prefix + "cloud_3", 600, 520);
  put.centred(prefix + "cloud_2", 120, 900);
  put.centred(prefix + "bird", 540, 230);

  // A track like the game's: steps up-right, a climb, a turn; the camera keeps the hero near (350, 460).
  struct Cell { int x, y, z; };
  std::vector<Cell> path = {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 1}, {-2, 0, 1}, {-2, -1, 1}, {-2, -2, 2},
                            {-3, -2, 2}, {-4, -2, 2}};
  double ox = 0, oy = 60;  // camera offset so that path[2] is under the hero
  std::vector<std::pair<double, Cell>> draw;
  for (size_t i = 0; i < path.size(); ++i) {
    // Depth is x + y: cells with a larger sum are nearer and drawn later. The 0.001 * z term puts
    // a higher block after a lower one at the same cell.
    draw.push_back({path[i].x + path[i].y + 0.001 * path[i].z, path[i]});
    // When the track climbs one level, the block below the raised cell is added too. For example,
    // after (0,0,0), cell (-1,0,1) also brings (-1,0,0).
    if (i > 0 && path[i].z == path[i - 1].z + 1) draw.push_back({path[i].x + path[i].y + 0.001 * (path[i].z - 1),
                                                                {path[i].x, path[i].y, path[i].z - 1}});
  }
  std::sort(draw.begin(), draw.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [depth, c] : draw) put.centred(prefix + "tile", gx(c.x, c.y) + ox, gy(c.x, c.y, c.z) + oy);
  // path[6] is (-2,-2,2).
  Cell best = path[6];
  put.centred(prefix + "best", gx(best.x, best.y) + ox, gy(best.x, best.y, best.z) + oy);
  // A coin over the next tile and a boost further on: holders one level up, item at -16, shadow at 11.
  Cell coin = path[4], boost = path[7];
  // Items sit one level above their cell, with the shadow 11 units below that point and the item
  // 16 above.
  put.centred("coin_shadow", gx(coin.x, coin.y) + ox, gy(coin.x, coin.y, coin.z + 1) + oy + 11, 1);
  put.centred("coin_3", gx(coin.x, coin.y) + ox, gy(coin.x, coin.y, coin.z + 1) + oy - 16);
  put.centred("coin_shadow", gx(boost.x, boost.y) + ox, gy(boost.x, boost.y, boost.z + 1) + oy + 11, 1);
  put.centred("boost", gx(boost.x, boost.y) + ox, gy(boost.x, boost.y, boost.z + 1) + oy - 16);
  Cell hero = path[2];
  // The hero stands one level above path[2] = (0,0,0), so hx = 350 and hy = 400 - 23 + 60 = 437.
  double hx = gx(hero.x, hero.y) + ox, hy = gy(hero.x, hero.y, hero.z + 1) + oy;
  put.centred("hero_shadow", hx, hy + 12, 0.7f);
  put.centred("human_" + std::to_string(character) + "_0", hx, hy);

  put.centred("button_pause", 50, 110 - put.dy);
  put.centred("coin", 300, 110 - put.dy);
  put.centred("left_hint_outline", 165, 640);
  put.centred("right_hint_outline", 535, 640);
  // The star is placed relative to the hero, 30 right and 40 up.
  put.centred("star", hx + 30, hy - 40);
  return out;
}

}  // namespace artgen
