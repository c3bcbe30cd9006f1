/*
 * Turns the program's argument list into a CommandLine by walking it left to right. Each option
 * either sets a flag or takes the next argument as its value. The first unknown option, missing
 * value or out-of-range number stops the walk: it returns nullopt and puts a message in `error`. A
 * repeated option is accepted, and its last value wins. After the walk, one rule that spans two
 * options is checked, and usage returns the help text for the same options.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdint>

namespace app {

namespace {
// Accepts only when from_chars consumes the whole string and the number lies in [lo, hi]. An empty
// string, "12abc", "+5" and text out of long long's range all fail; a leading minus is read and
// then rejected by lo.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size() && out >= lo && out <= hi;
}
}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes args[i + 1] as the option's value and moves i past it, so the value is never read as
    // an option. Any next argument is taken, even one that starts with "--".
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
    } else if (a == "--demo") {
      cl.demo = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!parseInt(v, 0, 100000000, n)) { error = "--frames takes a whole number, not '" + v + "'"; return std::nullopt; }
      // The bound of 100000000 keeps the value within int before the cast.
      cl.frames = static_cast<int>(n);
    } else if (a == "--screenshot") {
      if (!value(cl.screenshot)) return std::nullopt;
      if (cl.screenshot.empty()) { error = "--screenshot needs a file name"; return std::nullopt; }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      long long w = 0, h = 0;
      // The first 'x' splits width from height, and each must lie in 16..8192. "540x960" gives 540
      // and 960, while "540x960x2" fails because "960x2" is not wholly a number.
      if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 8192, w) || !parseInt(v.substr(x + 1), 16, 8192, h)) {
        error = "--size takes WxH between 16 and 8192, not '" + v + "'";
        return std::nullopt;
      }
      cl.width = static_cast<int>(w);
      cl.height = static_cast<int>(h);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // UINT32_MAX fits in long long, so the whole 32-bit range is checked before narrowing.
      if (!parseInt(v, 0, UINT32_MAX, n)) { error = "--seed takes a number from 0 to 4294967295, not '" + v + "'"; return std::nullopt; }
      cl.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--data-dir") {
      if (!value(cl.dataDir)) return std::nullopt;
      if (cl.dataDir.empty()) { error = "--data-dir needs a folder"; return std::nullopt; }
    } else if (a == "--taps") {
      if (!value(cl.tapsFile)) return std::nullopt;
    } else if (a == "--record-audio") {
      if (!value(cl.recordAudio)) return std::nullopt;
      if (cl.recordAudio.empty()) { error = "--record-audio needs a file name"; return std::nullopt; }
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // The recording follows the fixed frame step, which only a headless run has.
  if (!cl.recordAudio.empty() && !cl.headless) {
    error = "--record-audio needs --headless";
    return std::nullopt;
  }
  return cl;
}

std::string CommandLine::usage() {
  return "Usage: drifton [options]\n"
         "Runs the game in a portrait window (resizable).\n"
         "  --demo             the engine's demonstration scene instead of the game\n"
         "  --headless         no window: SDL's offscreen driver, one fixed 1/60 s step per frame for the\n"
         "                     engine and the tweens, so a seed and a taps file give the same frames\n"
         "  --frames N         run N frames, then end as a closed window does (0: end at once)\n"
         "  --screenshot FILE  save the last frame as a PNG when the program ends normally\n"
         "  --size WxH         window size in pixels (default 540x960; the game's at least 225x400)\n"
         "  --seed N           seed of the game's random source (0 to 4294967295)\n"
         "  --data-dir DIR     folder of everything the game writes: stores, settings.json, the\n"
         "                     services' files (default: the per-user preference folder)\n"
         "  --taps FILE        scripted taps, one per line: FRAME X Y (after frame FRAME, counted from\n"
         "                     1, a press and release at X, Y in window pixels) or FRAME back (the back\n"
         "                     key, Esc, after that frame); '#' starts a comment\n"
         "  --record-audio FILE  with --headless: record what the mixer plays, 1/60 s of it per frame,\n"
         "                     as a 16-bit stereo WAV file written when the program ends normally\n"
         "  --help             this text\n"
         "Debug lines go to standard error, prefixed \"trace: \".\n";
}

}  // namespace app
