#include "platform/services/LinkOpener.h"

#include <cctype>

namespace platform::services {

bool LinkOpener::acceptable(const std::string& url) {
  if (url.empty() || url.size() > MAX_LENGTH) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  auto startsWith = [&](const char* prefix) {
    std::string p(prefix);
    if (url.size() <= p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace platform::services
