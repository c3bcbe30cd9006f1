#pragma once
#include <memory>

#include "platform/events/NativeEventDispatcher.h"

namespace platform::display3D {
class Stage3D;
}

namespace engine::core {

// A listener for "context3DCreate" on a GPU surface that may be gone before the subscriber: objects
// holding GPU data can be released after their window closed (at exit, or when a killed tween's
// target is let go), and ending the subscription then must not reach the freed surface.
class ContextSubscription {
 public:
  ContextSubscription() = default;
  ContextSubscription(const ContextSubscription&) = delete;
  ContextSubscription& operator=(const ContextSubscription&) = delete;
  ~ContextSubscription() { cancel(); }

  // Ends any earlier subscription first; a null source subscribes to nothing.
  void subscribe(platform::display3D::Stage3D* source, const platform::events::NativeListener& listener);
  // Does nothing when the surface no longer exists.
  void cancel();

 private:
  platform::display3D::Stage3D* mSource = nullptr;
  std::weak_ptr<const void> mSourceAlive;
  platform::events::NativeListener mListener;
};

}  // namespace engine::core
