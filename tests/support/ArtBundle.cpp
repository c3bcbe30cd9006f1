/*
 * Builds a name-to-picture map from picture folders: each PNG becomes a picture covering its whole
 * file, named after the file stem, and each TextureAtlas XML adds one picture per SubTexture that
 * points into the atlas's PNG. Every insertion goes through add, which keeps the first picture
 * under a name and records any later one as a collision. Problems are appended to mErrors as text
 * and never stop loading. pictureRgba later decodes a picture's texture with stb_image and places
 * its region inside a frame-sized RGBA buffer.
 */
#include "tests/support/ArtBundle.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace testsupport {

// stbi_info reads only the PNG header and reports success as 1; the channel count is read but
// discarded.
bool pngSize(const std::string& path, int& width, int& height) {
  int channels = 0;
  return stbi_info(path.c_str(), &width, &height, &channels) == 1;
}

bool pngPicture(const std::string& path, BundlePicture& picture) {
  // A loose PNG is its own texture, with the region at the origin, no offset and a frame equal to
  // the region; when the size cannot be read, width and height stay 0 but source and texture still
  // name the file.
  picture.source = picture.texture = path;
  int w = 0, h = 0;
  const bool ok = pngSize(path, w, h);
  picture.width = picture.regionWidth = w;
  picture.height = picture.regionHeight = h;
  return ok;
}

std::vector<unsigned char> pictureRgba(const BundlePicture& picture) {
  int w = 0, h = 0, channels = 0;
  // Requesting 4 channels makes every decoded pixel 4 bytes whatever the file stores, while w and
  // h are the texture's own size.
  unsigned char* pixels = stbi_load(picture.texture.c_str(), &w, &h, &channels, 4);
  if (!pixels) return {};
  const int frameW = static_cast<int>(picture.width), frameH = static_cast<int>(picture.height);
  // Sized by the frame, not the region, and zero-filled, so every byte outside the copied region
  // stays transparent black.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(frameW * frameH) * 4, 0);
  for (int y = 0; y < picture.regionHeight; ++y) {
    for (int x = 0; x < picture.regionWidth; ++x) {
      // Example: a 10×8 region at (20,30) in the texture with offset (3,2) copies texture pixel
      // (20,30) to frame pixel (3,2) and texture pixel (29,37) to frame pixel (12,9).
      const int fx = picture.offsetX + x, fy = picture.offsetY + y;
      const int tx = picture.regionX + x, ty = picture.regionY + y;
      // Pixels past the frame's or the texture's right or bottom edge are skipped, so a region
      // larger than its frame or texture is clipped rather than written out of bounds.
      if (fx >= frameW || fy >= frameH || tx >= w || ty >= h) continue;
      std::copy_n(pixels + (static_cast<std::size_t>(ty) * w + tx) * 4, 4,
                  rgba.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(fy) * frameW + fx) * 4));
    }
  }
  stbi_image_free(pixels);
  return rgba;
}

}  // namespace testsupport
#pragma GCC diagnostic pop

namespace testsupport {

namespace fs = std::filesystem;

// Atlas XMLs are only collected in the first pass and read after all folders, so a name carried by
// both a loose PNG and an atlas keeps the PNG and lists the atlas entry as a collision; folders
// that do not exist are skipped without an error.
ArtBundle::ArtBundle(const std::vector<std::string>& folders) {
  std::vector<fs::path> atlases;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".png") {
        BundlePicture p;
        // The picture is added even when its header cannot be read, with zero size.
        if (!pngPicture(entry.path().string(), p)) mErrors.push_back("not a PNG: " + p.source);
        add(entry.path().stem().string(), p);
      } else if (entry.path().extension() == ".xml") {
        atlases.push_back(entry.path());
      }
    }
  }
  for (const fs::path& path : atlases) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) {
      mErrors.push_back("unreadable XML: " + path.string());
      continue;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) continue;  // a bitmap-font description, not an atlas
    // imagePath is taken relative to the XML's own folder.
    fs::path image = path.parent_path() / root.attribute("imagePath").as_string();
    int tw = 0, th = 0;
    // The texture's size serves only for the bounds check on each region below.
    if (!pngSize(image.string(), tw, th)) {
      mErrors.push_back("atlas without its texture: " + path.string());
      continue;
    }
    for (pugi::xml_node sub : root.children("SubTexture")) {
      BundlePicture p;
      p.source = path.string();
      p.texture = image.string();
      double x = sub.attribute("x").as_double(), y = sub.attribute("y").as_double();
      double w = sub.attribute("width").as_double(), h = sub.attribute("height").as_double();
      // Atlas coordinates may be fractional: the region is truncated toward zero, while the bounds
      // check below uses the unrounded doubles.
      p.regionX = static_cast<int>(x);
      p.regionY = static_cast<int>(y);
      p.regionWidth = static_cast<int>(w);
      p.regionHeight = static_cast<int>(h);
      // Example: x=60, width=10 in a 64-pixel-wide texture gives 70 > 64, so an error is recorded,
      // but the picture is still added.
      if (x < 0 || y < 0 || x + w > tw || y + h > th)
        mErrors.push_back(std::string("region outside its texture: ") + sub.attribute("name").as_string());
      // Without frame attributes the picture is exactly its region, at offset zero.
      p.width = w;
      p.height = h;
      // Only frameWidth is tested; a missing frameX, frameY or frameHeight reads as 0 through
      // pugixml's default.
      if (sub.attribute("frameWidth")) {
        double fx = sub.attribute("frameX").as_double(), fy = sub.attribute("frameY").as_double();
        p.width = sub.attribute("frameWidth").as_double();
        p.height = sub.attribute("frameHeight").as_double();
        // frameX and frameY give the frame's position relative to the region, so negating them
        // places the region in the frame: frameX=-3 gives offsetX=3.
        p.offsetX = static_cast<int>(-fx);
        p.offsetY = static_cast<int>(-fy);
        // Example: frameX=-3, width=10 and frameWidth=12 give 3+10 = 13 > 12, so the region spills
        // out of its frame and an error is recorded.
        if (fx > 0 || fy > 0 || -fx + w > p.width || -fy + h > p.height)
          mErrors.push_back(std::string("frame does not hold its region: ") + sub.attribute("name").as_string());
      }
      add(sub.attribute("name").as_string(), p);
    }
  }
}

void ArtBundle::add(const std::string& name, const BundlePicture& picture) {
  auto [it, fresh] = mPictures.emplace(name, picture);
  // emplace never replaces an existing entry, so the first picture stays and the message names its
  // source and the rejected one.
  if (!fresh) mCollisions.push_back(name + " in " + it->second.source + " and " + picture.source);
}

}  // namespace testsupport
