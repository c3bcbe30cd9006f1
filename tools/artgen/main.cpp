// artgen: draws the game's pictures from the sources in assets/art; see usage() for the modes.
#include <charconv>
#include <filesystem>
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

#ifndef ARTGEN_ASSETS_DIR
// Default asset folder, which a build can replace by defining ARTGEN_ASSETS_DIR; usage() also
// splices it into its help text through string-literal concatenation.
#define ARTGEN_ASSETS_DIR "assets"
#endif

using namespace artgen;

namespace {

void usage(std::ostream& out) {
  out << "usage: artgen [--assets DIR] --bundle DIR\n"
         "       artgen [--assets DIR] --contact-sheet OUT.png [--filter REGEX] [--scale 1|2] [--columns N]\n"
         "       artgen [--assets DIR] --scene OUT.png [--setting N] [--character N] [--scale 1|2]\n"
         "  --bundle DIR            write common_art, art_1, art_2 and embedded/preload.png into DIR\n"
         "  --contact-sheet OUT.png lay the pictures out with their keys; --filter keeps the keys that\n"
         "                          match REGEX, --columns sets the pictures per row (12)\n"
         "  --scene OUT.png         a play-screen mock-up with sky setting N and character N (both 0)\n"
         "  --scale 1|2             draw the atlas pictures at scale 1 (the default) or 2\n"
         "  --assets DIR            the art sources (default: " ARTGEN_ASSETS_DIR ")\n"
         "Relative paths are taken from the working directory.\n";
}

// A whole number written as such: "3" but not "3x", "", or one beyond int.
int wholeNumber(const std::string& option, const std::string& text) {
  int value = 0;
  // from_chars reads an optional minus sign and digits only, with no spaces or plus sign, and
  // leaves end at the first character it did not read, so "3x" stops before the end of the text.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range is tested first, so a number too large for int gets its own message rather than
  // the generic one.
  if (error == std::errc::result_out_of_range) throw std::invalid_argument(option + " " + text + " is out of range");
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    throw std::invalid_argument(option + " needs a whole number, not '" + text + "'");
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  // An empty string means "not given": each mode is chosen only by its path being non-empty, so an
  // empty --bundle value counts as no bundle.
  std::string assets = ARTGEN_ASSETS_DIR, bundle, sheet, filter, scene;
  int setting = 0, character = 0;
  int scale = 1, columns = 12;
  // These record whether a mode-specific option appeared, so it can be rejected later when its
  // mode was not chosen.
  bool sceneChoice = false, sheetChoice = false;
  try {
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      // Consumes the following argument by advancing i, so the loop skips it; an option given
      // last, without its value, throws here.
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
        return argv[++i];
      };
      if (a == "--help" || a == "-h") {
        usage(std::cout);
        return 0;
      }
      sheetChoice = sheetChoice || a == "--filter" || a == "--columns";
      sceneChoice = sceneChoice || a == "--setting" || a == "--character";
      if (a == "--assets") assets = value();
      else if (a == "--bundle") bundle = value();
      else if (a == "--contact-sheet") sheet = value();
      else if (a == "--filter") filter = value();
      else if (a == "--scene") scene = value();
      else if (a == "--setting") setting = wholeNumber(a, value());
      else if (a == "--character") character = wholeNumber(a, value());
      else if (a == "--scale") scale = wholeNumber(a, value());
      else if (a == "--columns") columns = wholeNumber(a, value());
      else throw std::invalid_argument("unknown option " + a);
    }
    // Each non-empty path adds 1, so giving both --bundle and --scene gives 2, and giving neither
    // gives 0; both are rejected.
    int modes = !bundle.empty() + !sheet.empty() + !scene.empty();
    if (modes != 1) throw std::invalid_argument("give exactly one of --bundle, --contact-sheet and --scene");
    if (scale < 1 || scale > 2) throw std::invalid_argument("--scale is 1 or 2, not " + std::to_string(scale));
    if (columns < 1) throw std::invalid_argument("--columns needs at least 1, not " + std::to_string(columns));
    if (sceneChoice && scene.empty()) throw std::invalid_argument("--setting and --character go with --scene");
    if (sheetChoice && sheet.empty()) throw std::invalid_argument("--filter and --columns go with --contact-sheet");
    // This runs after the option checks, so a wrong combination of options is reported before a
    // missing asset folder.
    if (!std::filesystem::is_directory(assets + "/art"))
      throw std::invalid_argument("no art sources in " + assets + "/art; give the assets folder with --assets");
  } catch (const std::invalid_argument& e) {
    // Usage errors exit with 2; failures while drawing or writing exit with 1 through the second
    // try block.
    std::cerr << "artgen: " << e.what() << " (artgen --help lists the options)\n";
    return 2;
  }
  try {
    // Sky, character and UI pictures are appended in that order to one list, and every mode works
    // from the whole list.
    std::vector<Picture> pictures;
    addSkyPictures(pictures, assets + "/art");
    addCharacterPictures(pictures, assets + "/art");
    addUiPictures(pictures, assets + "/art");
    if (!bundle.empty()) {
      BundleWriter::write(pictures, bundle);
      return 0;
    }
    if (!scene.empty()) {
      // An invalid setting or character from checkChoice is reported as a usage error with exit
      // code 2, not through the outer handler's exit code 1.
      try {
        SceneMockup::checkChoice(pictures, setting, character);
      } catch (const std::invalid_argument& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 2;
      }
      PngFile::write(scene, SceneMockup::compose(pictures, setting, character, scale));
      return 0;
    }
    std::regex pattern;
    try {
      pattern = std::regex(filter);
    } catch (const std::regex_error& e) {
      std::cerr << "artgen: --filter '" << filter << "' is not a regular expression (" << e.what() << ")\n";
      return 2;
    }
    // Pointers into pictures remain valid because that vector is not changed after this point.
    std::vector<const Picture*> chosen;
    for (const Picture& p : pictures) {
      if (filter.empty() || std::regex_search(p.key, pattern)) chosen.push_back(&p);
    }
    // Items are sized up front, so each parallel iteration writes only its own slot and nothing
    // grows the vector concurrently.
    std::vector<ContactSheet::Item> items(chosen.size());
    parallelFor(chosen.size(), [&](size_t i) {
      items[i].label = chosen[i]->key;
      // Pictures with an empty atlas are always rendered at scale 1, whatever --scale says; if
      // such a picture is wider than 400 pixels, it is then downsampled by the factor 4.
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
