#pragma once
#include <string>

namespace platform::system {

// Facts about the runtime and the device. Each has a real default and can be overridden (tests, the
// window layer once it knows the screen); `reset` restores the defaults.
class Capabilities {
 public:
  Capabilities() = delete;

  // Platform code, a space and the version numbers: "LNX 32,0,0,0".
  static const std::string& version();
  static void setVersion(std::string value);
  static const std::string& playerType();  // "Desktop"
  static void setPlayerType(std::string value);
  // A debugging runtime: true in builds with assertions.
  static bool isDebugger();
  static void setIsDebugger(bool value);
  // Two-letter language code of the user ("en", "ru", ...), "zh-CN"/"zh-TW" for Chinese; "en" when unknown.
  static const std::string& language();
  static void setLanguage(std::string value);
  static int screenResolutionX();
  static int screenResolutionY();
  static void setScreenResolution(int x, int y);
  static const std::string& os();

  static void reset();
  // The language code for a POSIX locale name such as "pt_BR.UTF-8"; "en" for "", "C" and "POSIX".
  static std::string languageFromLocale(const std::string& locale);
  // The user's language as the system reports it: LC_ALL or LC_MESSAGES when set, else SDL's
  // preferred locales, else LANG; "en" when none names one.
  static std::string systemLanguage();
  // The size in pixels of the first display's current mode; false when there is no display.
  static bool displayResolution(int& x, int& y);
};

}  // namespace platform::system
