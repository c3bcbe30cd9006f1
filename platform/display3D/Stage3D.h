#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/NativeEventDispatcher.h"

namespace platform {
class GLSurface;
}

namespace platform::display3D {

class Context3D;

// The GPU surface of the window. A context is asked for with requestContext3D and arrives with
// "context3DCreate" on a later pass of the main loop (never inside the call); a surface that cannot
// give one dispatches "error" (an ErrorEvent, id 3702) instead. After a context is lost or disposed
// with recreate, a new one arrives the same way.
class Stage3D : public events::NativeEventDispatcher {
 public:
  // A null surface stands for a machine without a usable GPU. The surface must outlive the stage.
  explicit Stage3D(GLSurface* surface);
  ~Stage3D() override;

  // Expires when the stage is destroyed, for holders of a plain pointer to it.
  std::weak_ptr<const void> lifetime() const { return mLifetime; }
  // The current context, null before the first arrives.
  const std::shared_ptr<Context3D>& context3D() const { return mContext; }
  // renderMode "auto" or "software"; profile "baselineConstrained", "baseline", "baselineExtended",
  // "standardConstrained", "standard" or "standardExtended". Other values throw ArgumentError.
  void requestContext3D(std::string_view renderMode = "auto", std::string_view profile = "baseline");

  // Position of the surface in the window, in pixels.
  double x = 0;
  double y = 0;
  bool visible = true;

  // Test hooks. loseContext drops the GL context as a device reset would: every object of the old
  // context goes stale and a new context follows. Requests for a refused profile end in "error".
  void loseContext();
  void setRefusedProfiles(std::vector<std::string> profiles) { mRefusedProfiles = std::move(profiles); }

 private:
  friend class Context3D;
  void contextDisposed(Context3D* context, bool recreate);
  void schedule();
  void create();

  GLSurface* mSurface;
  std::shared_ptr<Context3D> mContext;
  std::string mProfile;
  std::uint32_t mPending = 0;
  std::vector<std::string> mRefusedProfiles;
  std::shared_ptr<const int> mLifetime = std::make_shared<const int>(0);
};

}  // namespace platform::display3D
