/*
 * Keeps the runtime facts in one lazily created static `State`, filled with platform defaults the
 * first time any getter or setter touches it. Setters overwrite single fields, and `reset` refills
 * all of them with the defaults. The defaults come from compile-time platform checks, the NDEBUG
 * flag and the locale environment variables. `languageFromLocale` turns a POSIX locale name into a
 * short language code. `systemLanguage` and `displayResolution` query the environment and SDL
 * without touching the stored state.
 */
#include "platform/system/Capabilities.h"

#include <cctype>
#include <cstdlib>

#include <SDL.h>

namespace platform::system {

namespace {
struct State {
  std::string version;
  std::string playerType;
  bool isDebugger = false;
  std::string language;
  int screenX = 0;
  int screenY = 0;
  std::string os;
};

std::string localeFromEnvironment() {
  // The first non-empty variable wins, in POSIX precedence order; when none is set, the empty
  // result makes languageFromLocale return "en".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "";
}

void setDefaults(State& s) {
#if defined(__APPLE__)
  s.version = "MAC 32,0,0,0";
  s.os = "Mac OS";
#elif defined(_WIN32)
  s.version = "WIN 32,0,0,0";
  s.os = "Windows";
#else
  s.version = "LNX 32,0,0,0";
  s.os = "Linux";
#endif
  s.playerType = "Desktop";
#ifdef NDEBUG
  s.isDebugger = false;
#else
  s.isDebugger = true;
#endif
  s.language = Capabilities::languageFromLocale(localeFromEnvironment());
  // A portrait phone-sized screen until the window layer reports the real one.
  s.screenX = 720;
  s.screenY = 1280;
}

State& state() {
  // A function-local static is built on first use, so the defaults are in place even when a getter
  // runs before any other initialisation.
  static State s = [] {
    State init;
    setDefaults(init);
    return init;
  }();
  return s;
}
}  // namespace

const std::string& Capabilities::version() { return state().version; }
void Capabilities::setVersion(std::string value) { state().version = std::move(value); }
const std::string& Capabilities::playerType() { return state().playerType; }
void Capabilities::setPlayerType(std::string value) { state().playerType = std::move(value); }
bool Capabilities::isDebugger() { return state().isDebugger; }
void Capabilities::setIsDebugger(bool value) { state().isDebugger = value; }
const std::string& Capabilities::language() { return state().language; }
void Capabilities::setLanguage(std::string value) { state().language = std::move(value); }
int Capabilities::screenResolutionX() { return state().screenX; }
int Capabilities::screenResolutionY() { return state().screenY; }
void Capabilities::setScreenResolution(int x, int y) {
  state().screenX = x;
  state().screenY = y;
}
const std::string& Capabilities::os() { return state().os; }

// This overwrites every field, including a screen size the window layer set, so that size must be
// reported again after a reset.
void Capabilities::reset() { setDefaults(state()); }

std::string Capabilities::languageFromLocale(const std::string& locale) {
  std::string lang;
  // Only the leading letters are taken: "pt_BR.UTF-8" gives "pt", while "C" gives "c", which is
  // too short and becomes "en".
  for (char ch : locale) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (lang.size() < 2 || lang.size() > 3) return "en";
  // Chinese is split by region: "zh_TW.UTF-8" or "zh_HK" contain TW or HK and give "zh-TW"; any
  // other zh locale gives "zh-CN".
  if (lang == "zh") {
    bool traditional = locale.find("TW") != std::string::npos || locale.find("HK") != std::string::npos;
    return traditional ? "zh-TW" : "zh-CN";
  }
  return lang;
}

}  // namespace platform::system

namespace platform::system {

std::string Capabilities::systemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) {
    const char* v = std::getenv(name);
    if (v && *v) return languageFromLocale(v);
  }
  // The first preferred locale is joined as language_country, e.g. "de" and "AT" give "de_AT".
  // SDL's array is freed with SDL_free once copied, and a missing language falls through to LANG.
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string first = locales[0].language ? locales[0].language : "";
    if (!first.empty() && locales[0].country) first += std::string("_") + locales[0].country;
    SDL_free(locales);
    if (!first.empty()) return languageFromLocale(first);
  }
  const char* lang = std::getenv("LANG");
  return languageFromLocale(lang ? lang : "");
}

bool Capabilities::displayResolution(int& x, int& y) {
  // Without the video subsystem SDL cannot report displays, so the call reports no display instead
  // of querying it.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_DisplayMode mode;
  if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
    return false;
  x = mode.w;
  y = mode.h;
  return true;
}

}  // namespace platform::system
