#pragma once
#include <string>

namespace platform::services {

// Whether an installed app answers an address ("scheme://"). A failing service throws platform::Error.
class AppQuery {
 public:
  virtual ~AppQuery() = default;
  virtual bool canOpenURL(const std::string& url) = 0;
};

}  // namespace platform::services
