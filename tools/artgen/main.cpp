// artgen: draws the game's pictures from the sources in assets/art.
//   artgen --assets DIR --bundle DIR                 writes common_art, art_1, art_2 and embedded/preload.png
//   artgen --assets DIR --contact-sheet OUT.png [--filter REGEX] [--scale 1|2] [--columns N]
//   artgen --assets DIR --scene OUT.png [--setting N] [--character N]   a play-screen mock-up for checking
//                                                                       how the pictures fit together
#include <iostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "BundleWriter.h"
#include "ContactSheet.h"
#include "ParallelFor.h"
#include "PngFile.h"
#include "SceneMockup.h"
#include "art/CharacterArt.h"
#include "art/SkyArt.h"
#include "art/UiArt.h"

using namespace artgen;

namespace {

int usage() {
  std::cerr << "usage: artgen --assets DIR (--bundle DIR | --contact-sheet OUT.png [--filter TEXT] [--scale N]"
               " [--columns N])\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, bundle, sheet, filter, scene;
  int setting = 0, character = 0;
  int scale = 1, columns = 12;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--assets") assets = value();
      else if (a == "--bundle") bundle = value();
      else if (a == "--contact-sheet") sheet = value();
      else if (a == "--filter") filter = value();
      else if (a == "--scene") scene = value();
      else if (a == "--setting") setting = std::stoi(value());
      else if (a == "--character") character = std::stoi(value());
      else if (a == "--scale") scale = std::stoi(value());
      else if (a == "--columns") columns = std::stoi(value());
      else return usage();
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return usage();
    }
  }
  int modes = !bundle.empty() + !sheet.empty() + !scene.empty();
  if (assets.empty() || modes != 1 || scale < 1 || scale > 2 || columns < 1) return usage();
  try {
    std::vector<Picture> pictures;
    addSkyPictures(pictures, assets + "/art");
    addCharacterPictures(pictures, assets + "/art");
    addUiPictures(pictures, assets + "/art");
    if (!bundle.empty()) {
      BundleWriter::write(pictures, bundle);
      return 0;
    }
    if (!scene.empty()) {
      PngFile::write(scene, SceneMockup::compose(pictures, setting, character, scale));
      return 0;
    }
    std::vector<const Picture*> chosen;
    for (const Picture& p : pictures) {
      if (filter.empty() || std::regex_search(p.key, std::regex(filter))) chosen.push_back(&p);
    }
    std::vector<ContactSheet::Item> items(chosen.size());
    parallelFor(chosen.size(), [&](size_t i) {
      items[i].label = chosen[i]->key;
      int s = chosen[i]->atlas.empty() ? 1 : scale;
      items[i].image = chosen[i]->render(s);
      if (chosen[i]->atlas.empty() && items[i].image.width() > 400) items[i].image = items[i].image.downsampled(4);
    });
    PngFile::write(sheet, ContactSheet::compose(items, columns));
  } catch (const std::exception& e) {
    std::cerr << "artgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
