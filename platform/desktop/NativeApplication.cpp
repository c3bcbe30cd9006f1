#include "platform/desktop/NativeApplication.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace platform::desktop {

NativeApplication& NativeApplication::nativeApplication() {
  // Never destroyed: objects that outlive main() (the game's singletons) still remove their
  // listeners from it while the process ends.
  static NativeApplication* app = new NativeApplication();
  return *app;
}

void NativeApplication::exit(int errorCode) {
  // What lives only in memory is saved by the "exiting" listeners before anything else happens.
  dispatchExiting();
  if (mExitRequested) return;
  mExitRequested = true;
  mExitCode = errorCode;
}

void NativeApplication::dispatchExiting() {
  if (mExitingSent) return;
  mExitingSent = true;
  events::NativeEvent exiting(events::NativeEvent::EXITING);
  // Every listener gets its chance to save, whatever another one does; the program ends anyway.
  dispatchEventToAll(exiting, [](const std::exception& e) { trace(std::string("exiting: ") + e.what()); });
}

void NativeApplication::resetState() {
  mExitRequested = false;
  mExitingSent = false;
  mExitCode = 0;
  mActive = true;
}

}  // namespace platform::desktop
