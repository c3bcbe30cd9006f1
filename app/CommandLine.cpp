#include "app/CommandLine.h"

#include <charconv>
#include <cstdint>

namespace app {

namespace {
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size() && out >= lo && out <= hi;
}
}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!parseInt(v, 0, 100000000, n)) { error = "--frames takes a whole number, not '" + v + "'"; return std::nullopt; }
      cl.frames = static_cast<int>(n);
    } else if (a == "--screenshot") {
      if (!value(cl.screenshot)) return std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 8192, w) || !parseInt(v.substr(x + 1), 16, 8192, h)) {
        error = "--size takes WxH between 16 and 8192, not '" + v + "'";
        return std::nullopt;
      }
      cl.width = static_cast<int>(w);
      cl.height = static_cast<int>(h);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parseInt(v, 0, UINT32_MAX, n)) { error = "--seed takes a number from 0 to 4294967295, not '" + v + "'"; return std::nullopt; }
      cl.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--data-dir") {
      if (!value(cl.dataDir)) return std::nullopt;
    } else if (a == "--taps") {
      if (!value(cl.tapsFile)) return std::nullopt;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return cl;
}

std::string CommandLine::usage() {
  return "Usage: drifton [options]\n"
         "  --headless         render without a window (SDL offscreen)\n"
         "  --frames N         run N frames, then exit\n"
         "  --screenshot FILE  save the last frame as a PNG\n"
         "  --size WxH         window or back-buffer size in pixels\n"
         "  --seed N           seed of the random source\n"
         "  --data-dir DIR     folder of the saved profile and settings\n"
         "  --taps FILE        scripted taps (frame x y per line)\n"
         "  --help             this text\n";
}

}  // namespace app
