#pragma once
#include "platform/events/NativeEventDispatcher.h"

namespace platform::desktop {

// The running application: sends "activate", "deactivate", "exiting" and "keyDown" (the back key)
// as the window layer reports them, and records an exit request for that layer to carry out.
class NativeApplication : public events::NativeEventDispatcher {
 public:
  static NativeApplication& nativeApplication();

  // Dispatches "exiting" (once per run) and records the request; the window layer ends the loop
  // at the end of the pass. A second request keeps the first code.
  void exit(int errorCode = 0);
  // "exiting", synchronously and only the first time however the program ends.
  void dispatchExiting();
  bool exitingSent() const { return mExitingSent; }
  bool exitRequested() const { return mExitRequested; }
  int exitCode() const { return mExitCode; }
  // Whether the application has the focus (follows the activation events the window layer sends).
  bool active() const { return mActive; }
  void setActive(bool value) { mActive = value; }
  // Forgets an exit request and the focus state (a test's fresh start). Listeners stay.
  void resetState();

 private:
  NativeApplication() = default;
  bool mExitRequested = false;
  bool mExitingSent = false;
  int mExitCode = 0;
  bool mActive = true;
};

}  // namespace platform::desktop
