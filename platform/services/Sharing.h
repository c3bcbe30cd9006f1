#pragma once
#include <memory>
#include <string>

namespace platform::display {
class BitmapData;
}

namespace platform::services {

// The system's sharing sheet and social-network page. A failing service throws platform::Error.
class Sharing {
 public:
  virtual ~Sharing() = default;
  virtual bool isSupported() = 0;
  virtual void start() = 0;
  virtual bool isGenericShareAvailable() = 0;
  // Shares a message; `image` may be null. The anchor places the sheet's popover on tablets.
  virtual void share(const std::string& subject, const std::string& text, bool isHtml,
                     const std::shared_ptr<display::BitmapData>& image, double anchorX, double anchorY) = 0;
  virtual void presentSocialPage(const std::string& pageId) = 0;
};

}  // namespace platform::services
