#pragma once
#include <string>
#include <string_view>

namespace platform::events {

class NativeEventDispatcher;

// An event of the platform (window, input, application, GPU surface). Delivered to the listeners of
// the dispatcher it is dispatched on; it does not travel through a display list.
class NativeEvent {
 public:
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* EXITING = "exiting";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* MOUSE_LEAVE = "mouseLeave";
  static constexpr const char* CONTEXT3D_CREATE = "context3DCreate";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* ERROR = "error";

  explicit NativeEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : mType(std::move(type)), mBubbles(bubbles), mCancelable(cancelable) {}
  virtual ~NativeEvent() = default;

  const std::string& type() const { return mType; }
  bool bubbles() const { return mBubbles; }
  bool cancelable() const { return mCancelable; }
  NativeEventDispatcher* target() const { return mTarget; }
  NativeEventDispatcher* currentTarget() const { return mCurrentTarget; }

  // Listeners of the current dispatcher still run; nothing beyond it is visited.
  void stopPropagation() { mStopsPropagation = true; }
  // No further listener runs, not even on the current dispatcher.
  void stopImmediatePropagation() { mStopsPropagation = mStopsImmediatePropagation = true; }
  bool stopsPropagation() const { return mStopsPropagation; }
  bool stopsImmediatePropagation() const { return mStopsImmediatePropagation; }
  // Asks the platform not to run its default action (for keys: the back key's "leave the app").
  void preventDefault() { mDefaultPrevented = true; }
  bool isDefaultPrevented() const { return mDefaultPrevented; }

  // Typed view of a subclass; null when the event is of another class.
  template <typename T>
  T* as() { return dynamic_cast<T*>(this); }

  virtual std::string toString() const;

 private:
  friend class NativeEventDispatcher;
  std::string mType;
  bool mBubbles;
  bool mCancelable;
  NativeEventDispatcher* mTarget = nullptr;
  NativeEventDispatcher* mCurrentTarget = nullptr;
  bool mStopsPropagation = false;
  bool mStopsImmediatePropagation = false;
  bool mDefaultPrevented = false;
};

}  // namespace platform::events
