#pragma once
#include <string>

namespace platform::services {

// Opens an address in the system (the browser). Only http and https addresses of at most 2048
// characters without control characters are opened; others throw platform::ArgumentError. A failing
// service throws platform::Error.
class LinkOpener {
 public:
  static constexpr std::size_t MAX_LENGTH = 2048;
  virtual ~LinkOpener() = default;
  virtual void navigateToURL(const std::string& url) = 0;
  // Whether `url` is an address this opener accepts.
  static bool acceptable(const std::string& url);
};

}  // namespace platform::services
