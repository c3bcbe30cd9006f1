#include "platform/desktop/NativeApplication.h"

namespace platform::desktop {

NativeApplication& NativeApplication::nativeApplication() {
  static NativeApplication app;
  return app;
}

void NativeApplication::exit(int errorCode) {
  mExitRequested = true;
  mExitCode = errorCode;
}

void NativeApplication::resetState() {
  mExitRequested = false;
  mExitCode = 0;
  mActive = true;
}

}  // namespace platform::desktop
