#pragma once
#include <string>

namespace platform::net {

// What a URLLoader fetches: a plain GET of one http or https URL.
class URLRequest {
 public:
  URLRequest() = default;
  explicit URLRequest(std::string url) : mUrl(std::move(url)) {}

  const std::string& url() const { return mUrl; }
  void url(std::string value) { mUrl = std::move(value); }

 private:
  std::string mUrl;
};

}  // namespace platform::net
