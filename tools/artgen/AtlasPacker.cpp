/*
 * Packs images into one texture atlas with stb_rect_pack. Each entry is trimmed to its opaque
 * bounds and padded by two pixels. The target starts at 64 × 64 and doubles, width then height in
 * turn, until everything fits or a side passes `maxSize`. Each trimmed picture is then copied in
 * and its edge extruded one pixel into the padding. A TextureAtlas XML follows, giving each
 * entry's place and, for trimmed entries, the frame that restores the full size.
 */
#include "AtlasPacker.h"

#include <stb/stb_rect_pack.h>

#include <sstream>
#include <stdexcept>

namespace artgen {

namespace {

constexpr int kPadding = 2;

// Repeats the picture's edge pixels into the padding so filtering at the edge sees the picture.
void extrude(Image& atlas, int x, int y, int w, int h) {
  // Covers the one-pixel ring around the picture, taking each pixel from the nearest edge pixel;
  // points outside the atlas are skipped.
  for (int j = -1; j <= h; ++j) {
    for (int i = -1; i <= w; ++i) {
      if (i >= 0 && i < w && j >= 0 && j < h) continue;
      int sx = std::clamp(i, 0, w - 1), sy = std::clamp(j, 0, h - 1);
      int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= atlas.width() || ty >= atlas.height()) continue;
      atlas.at(tx, ty) = atlas.at(x + sx, y + sy);
    }
  }
}

}  // namespace

AtlasPacker::Result AtlasPacker::pack(const std::string& imagePath, std::vector<Entry> entries, int maxSize) {
  std::vector<PixelBox> trims;
  std::vector<stbrp_rect> rects;
  for (size_t i = 0; i < entries.size(); ++i) {
    PixelBox t = entries[i].image.opaqueBounds();
    trims.push_back(t);
    stbrp_rect r{};
    r.id = static_cast<int>(i);
    r.w = t.width + kPadding;
    r.h = t.height + kPadding;
    rects.push_back(r);
  }
  int w = 64, h = 64;
  for (;;) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_context ctx;
    // The target is two pixels smaller and positions are shifted by two later. A 10-wide picture
    // packed at x 0 lands at 2 to 11, and the next rect starts at 12 with its picture at 14, so
    // there is a two-pixel gap everywhere.
    stbrp_init_target(&ctx, w - kPadding, h - kPadding, nodes.data(), static_cast<int>(nodes.size()));
    for (auto& r : rects) r.was_packed = 0;
    if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) break;
    // Sizes go 64 × 64, 128 × 64, 128 × 128, 256 × 128 and so on.
    if (w <= h) w *= 2;
    else h *= 2;
    if (w > maxSize || h > maxSize) throw std::runtime_error("atlas " + imagePath + " does not fit");
  }
  Result out;
  out.texture = Image(w, h);
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" << imagePath << "\">\n";
  for (const stbrp_rect& r : rects) {
    const Entry& e = entries[static_cast<size_t>(r.id)];
    const PixelBox& t = trims[static_cast<size_t>(r.id)];
    int x = r.x + kPadding, y = r.y + kPadding;
    Image part = e.image.cropped(t);
    for (int j = 0; j < t.height; ++j) {
      for (int i = 0; i < t.width; ++i) out.texture.at(x + i, y + j) = part.at(i, j);
    }
    extrude(out.texture, x, y, t.width, t.height);
    xml << "  <SubTexture name=\"" << e.name << "\" x=\"" << x << "\" y=\"" << y << "\" width=\"" << t.width
        << "\" height=\"" << t.height << "\"";
    // Trimmed entries carry the original size and minus the trim offset: 3 pixels trimmed from the
    // left gives frameX -3.
    if (t.x != 0 || t.y != 0 || t.width != e.image.width() || t.height != e.image.height()) {
      xml << " frameX=\"" << -t.x << "\" frameY=\"" << -t.y << "\" frameWidth=\"" << e.image.width()
          << "\" frameHeight=\"" << e.image.height() << "\"";
    }
    xml << "/>\n";
  }
  xml << "</TextureAtlas>\n";
  out.xml = xml.str();
  return out;
}

}  // namespace artgen
