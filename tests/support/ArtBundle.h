#pragma once
// Reads the committed picture folders the way the game's asset manager names them: every PNG is a texture
// named after its file, every texture-atlas XML adds its regions by name.
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct BundlePicture {
  std::string source;  // the file that holds it
  double width = 0;    // pixels of the picture (its frame when it has one)
  double height = 0;
  std::string texture;  // the PNG that holds its pixels
  int regionX = 0, regionY = 0, regionWidth = 0, regionHeight = 0;  // where, in that PNG
  int offsetX = 0, offsetY = 0;  // where the region lies in the picture's frame
};

// The picture's straight RGBA pixels, row by row over its whole frame (clear outside its region); empty when
// its texture cannot be read.
std::vector<unsigned char> pictureRgba(const BundlePicture& picture);

// A PNG file as a picture of its own, the whole of it: a loose picture of a folder, or a font's texture.
// False when the file is not a PNG.
bool pngPicture(const std::string& path, BundlePicture& picture);

class ArtBundle {
 public:
  // Loads every PNG and atlas XML of the given folders; problems (unreadable files, regions outside their
  // texture, atlases without their texture) are collected in errors().
  explicit ArtBundle(const std::vector<std::string>& folders);

  const std::map<std::string, BundlePicture>& pictures() const { return mPictures; }
  // Names met more than once across all folders, each with the files that carry it.
  const std::vector<std::string>& collisions() const { return mCollisions; }
  const std::vector<std::string>& errors() const { return mErrors; }

 private:
  void add(const std::string& name, const BundlePicture& picture);

  std::map<std::string, BundlePicture> mPictures;
  std::vector<std::string> mCollisions;
  std::vector<std::string> mErrors;
};

// Width and height of a PNG file; false when it cannot be read as one.
bool pngSize(const std::string& path, int& width, int& height);

}  // namespace testsupport
