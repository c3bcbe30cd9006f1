/*
 * Answers installed-app questions from the settings list: a URL counts only when it is exactly a
 * valid scheme followed by "://" and that scheme appears in installedApps.
 */
#include "platform/services/desktop/DesktopAppQuery.h"

#include "platform/Errors.h"

namespace platform::services::desktop {

bool DesktopAppQuery::validScheme(const std::string& scheme) {
  if (scheme.empty() || scheme.size() > 32 || scheme[0] < 'a' || scheme[0] > 'z') return false;
  for (char c : scheme)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-')) return false;
  return true;
}

bool DesktopAppQuery::canOpenURL(const std::string& url) {
  if (mSettings.failAppQuery) throw Error("The installed-app query is switched off.");
  static const std::string suffix = "://";
  if (url.size() <= suffix.size() || url.compare(url.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::string scheme = url.substr(0, url.size() - suffix.size());
  if (!validScheme(scheme)) return false;
  for (const auto& app : mSettings.installedApps)
    if (app == scheme) return true;
  return false;
}

}  // namespace platform::services::desktop
