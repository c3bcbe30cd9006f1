#pragma once
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace app {

// The `drifton` program: checks what the command line names before anything starts (the screenshot
// path, the taps file, the display, the data folder), sets up the desktop services, runs the game or
// the demo until the window closes, a signal or NativeApplication.exit ends it or the counted frames
// are done ("exiting" is dispatched first in every case), then saves the screenshot.
class Program {
 public:
  explicit Program(CommandLine commandLine);
  // The exit code: 0 after a normal end, non-zero with a message on standard error otherwise.
  int run();

 private:
  CommandLine mCommandLine;
};

}  // namespace app
