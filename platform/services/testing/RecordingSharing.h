/*
 * A Sharing fake whose availability answers come from the public `supported` and
 * `genericShareAvailable` flags, which a test sets before the call; each of its five methods logs
 * itself through `CallRecorder::record`.
 */
#pragma once
#include <memory>

#include "platform/services/Sharing.h"
#include "platform/services/testing/CallRecorder.h"

namespace platform::services::testing {

// Sharing that records its calls and keeps the last shared picture.
class RecordingSharing : public Sharing, public CallRecorder {
 public:
  bool supported = true;
  bool genericShareAvailable = true;
  std::shared_ptr<display::BitmapData> lastImage;

  bool isSupported() override {
    record("isSupported");
    return supported;
  }
  void start() override { record("start"); }
  bool isGenericShareAvailable() override {
    record("isGenericShareAvailable");
    return genericShareAvailable;
  }
  void share(const std::string& subject, const std::string& text, bool isHtml,
             const std::shared_ptr<display::BitmapData>& image, double anchorX, double anchorY) override {
    // Only the subject and text go into the log. The image is kept in `lastImage`, and isHtml and
    // the anchor point are dropped.
    record("share " + subject + " | " + text);
    lastImage = image;
  }
  void presentSocialPage(const std::string& pageId) override { record("presentSocialPage " + pageId); }
};

}  // namespace platform::services::testing
