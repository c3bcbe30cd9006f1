// Runs fuzz targets over saved inputs without fuzzing: `fuzz_replay TARGET PATH...`, where each path
// is a file or a folder of files. A sanitizer report or an escaping exception fails the run.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace fuzz {

namespace {
std::map<std::string, Target>& targets() {
  static std::map<std::string, Target> table;
  return table;
}
}  // namespace

bool registerTarget(const char* name, Target target) {
  targets()[name] = target;
  return true;
}

}  // namespace fuzz

int main(int argc, char** argv) {
  if (argc < 2 || !fuzz::targets().count(argv[1])) {
    std::fprintf(stderr, "usage: %s TARGET [FILE|FOLDER]...\ntargets:", argv[0]);
    for (const auto& [name, target] : fuzz::targets()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  const fuzz::Target target = fuzz::targets()[argv[1]];
  std::vector<std::filesystem::path> files;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (std::filesystem::exists(path)) {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    try {
      target(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: uncaught exception: %s\n", file.c_str(), e.what());
      return 1;
    }
  }
  std::printf("%s: %zu inputs replayed\n", argv[1], files.size());
  return 0;
}
