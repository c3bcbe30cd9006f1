#include "app/TapScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Errors.h"

namespace app {

TapScript TapScript::parse(const std::string& text) {
  TapScript script;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string first;
    if (!(fields >> first)) continue;
    std::istringstream all(line);
    long long frame = -1;
    double x = 0, y = 0;
    std::string rest;
    if (!(all >> frame >> x >> y) || (all >> rest) || frame < 0 || frame > 100000000 || !std::isfinite(x) ||
        !std::isfinite(y))
      throw platform::ArgumentError("line " + std::to_string(number) + " is not \"FRAME X Y\": " + line);
    script.mTaps.push_back({int(frame), x, y});
  }
  std::stable_sort(script.mTaps.begin(), script.mTaps.end(),
                   [](const Tap& a, const Tap& b) { return a.frame < b.frame; });
  return script;
}

TapScript TapScript::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw platform::IOError("cannot read the taps file " + path);
  std::stringstream text;
  text << in.rdbuf();
  try {
    return parse(text.str());
  } catch (const platform::ArgumentError& e) {
    throw platform::ArgumentError(path + ": " + e.message());
  }
}

}  // namespace app
