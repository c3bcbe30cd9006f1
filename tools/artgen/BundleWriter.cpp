/*
 * Turns the pictures into the bundle on disk. It first removes old PNG and XML files from the
 * generated folders, then splits the pictures into loose ones and groups keyed by atlas name. Each
 * loose picture is written once as a scale-1 PNG in its own folder. Then, for scale 1 and then
 * scale 2, each atlas group is rendered, packed into one texture of at most 2048 pixels a side,
 * and written as a PNG and XML into art_1 or art_2. Rendering runs through parallelFor; packing
 * and writing go one atlas at a time.
 */
#include "BundleWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>

#include "AtlasPacker.h"
#include "ParallelFor.h"
#include "PngFile.h"

namespace artgen {

namespace fs = std::filesystem;

namespace {

// Only .png and .xml files are removed, so other files and subfolders survive. The folder is
// created first, so the directory iterator always has a folder to walk.
void clearGenerated(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(dir)) {
    auto ext = e.path().extension();
    if (ext == ".png" || ext == ".xml") fs::remove(e.path());
  }
}

}  // namespace

void BundleWriter::write(const std::vector<Picture>& pictures, const std::string& bundleDir) {
  fs::path root(bundleDir);
  clearGenerated(root / "common_art");
  clearGenerated(root / "art_1");
  clearGenerated(root / "art_2");
  // "embedded" is only created here, never cleared.
  fs::create_directories(root / "embedded");

  std::vector<const Picture*> loose;
  // std::map keeps atlas names sorted, so for each scale the atlases are packed and reported in
  // name order.
  std::map<std::string, std::vector<const Picture*>> atlases;
  for (const Picture& p : pictures) {
    if (p.atlas.empty()) loose.push_back(&p);
    else atlases[p.atlas].push_back(&p);
  }
  parallelFor(loose.size(), [&](size_t i) {
    const Picture& p = *loose[i];
    fs::create_directories(root / p.folder);
    PngFile::write((root / p.folder / (p.key + ".png")).string(), p.render(1));
  });
  for (int scale = 1; scale <= 2; ++scale) {
    for (const auto& [name, list] : atlases) {
      // The entries are sized up front so each job fills only its own slot, and their order
      // matches list whatever the thread count.
      std::vector<AtlasPacker::Entry> entries(list.size());
      parallelFor(list.size(), [&](size_t i) {
        entries[i].name = list[i]->key;
        // Example: a 40 x 30 point picture must come back 80 x 60 at scale 2. A mismatch throws,
        // and parallelFor rethrows the first such error once every job has ended.
        entries[i].image = list[i]->render(scale);
        if (entries[i].image.width() != list[i]->width * scale || entries[i].image.height() != list[i]->height * scale)
          throw std::runtime_error(list[i]->key + " was drawn at the wrong size");
      });
      AtlasPacker::Result packed = AtlasPacker::pack(name + ".png", std::move(entries), 2048);
      fs::path dir = root / ("art_" + std::to_string(scale));
      PngFile::write((dir / (name + ".png")).string(), packed.texture);
      std::ofstream xml(dir / (name + ".xml"));
      xml << packed.xml;
      // The stream state is checked after the write, so a failed open or a failed write both end
      // up here.
      if (!xml) throw std::runtime_error("cannot write " + (dir / (name + ".xml")).string());
      std::cout << "art_" << scale << "/" << name << ": " << list.size() << " pictures, " << packed.texture.width()
                << " x " << packed.texture.height() << "\n";
    }
  }
}

}  // namespace artgen
