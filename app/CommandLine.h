#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's options, parsed from argv. Unknown options and bad values are errors.
struct CommandLine {
  bool help = false;
  bool headless = false;
  bool demo = false;  // the engine's demonstration scene instead of the game
  int frames = -1;  // run until closed
  std::string screenshot;
  int width = 0, height = 0;  // 0: default window size
  std::optional<std::uint32_t> seed;
  std::string dataDir;
  std::string tapsFile;
  std::string recordAudio;  // WAV file of the mixer's output, headless only

  // Parses; on a bad argument returns nullopt and sets `error`.
  static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
  static std::string usage();
};

}  // namespace app
