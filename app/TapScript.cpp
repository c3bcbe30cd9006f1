/*
 * Turns the text of a taps file into Tap records. Each non-blank line, minus anything after '#',
 * must be a frame from 0 to 100000000 followed by either the word back or two finite coordinates;
 * any other shape throws ArgumentError naming the line's number. load reads the file, hands its
 * text to parse and puts the path before a parse error.
 */
#include "app/TapScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Errors.h"
#include "platform/Log.h"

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
    std::string second, rest;
    bool back = false;
    bool ok = bool(all >> frame >> second);
    if (ok && second == "back") {
      back = true;
    } else if (ok) {
      std::istringstream coordinates(second);
      // x is read from its own token and must use all of it, so "5 3px 7" fails rather than
      // reading 3.
      ok = (coordinates >> x) && coordinates.eof() && (all >> y) && std::isfinite(x) && std::isfinite(y);
    }
    if (!ok || (all >> rest) || frame < 0 || frame > 100000000)
      throw platform::ArgumentError("line " + std::to_string(number) + " is not \"FRAME X Y\" or \"FRAME back\": " +
                                    platform::Log::excerpt(line, MAX_SHOWN_LINE));
    script.mTaps.push_back({int(frame), x, y, back});
  }
  // The stable sort orders taps by frame but keeps file order among taps of one frame, the order
  // forFrame hands them out.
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
