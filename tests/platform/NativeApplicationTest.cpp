/*
 * Checks the exit path of the process-wide NativeApplication. exit dispatches EXITING before it
 * marks exit as requested. A listener that throws is logged and does not stop the others. A later
 * dispatchExiting or a second exit call neither reruns the listeners nor changes the first exit
 * code.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Log.h"
#include "platform/desktop/NativeApplication.h"

using platform::desktop::NativeApplication;
using platform::events::NativeEvent;
using platform::events::NativeListener;

TEST(NativeApplicationExit, ExitDispatchesExitingFirstAndOnlyOnceEvenWhenAListenerFails) {
  auto& app = NativeApplication::nativeApplication();
  // The application is a singleton, so its state is reset at both ends of the test to keep other
  // tests independent.
  app.resetState();
  std::vector<std::string> seen;
  NativeListener failing([&](NativeEvent&) {
    seen.push_back(app.exitRequested() ? "after" : "before");
    throw std::runtime_error("save failed");
  });
  NativeListener saving([&](NativeEvent&) { seen.push_back("saved"); });
  // Priority 1 puts the failing listener ahead of saving, so saving still running shows the
  // exception did not end the dispatch.
  app.addEventListener(NativeEvent::EXITING, failing, 1);
  app.addEventListener(NativeEvent::EXITING, saving);
  std::vector<std::string> lines;
  platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });

  app.exit(0);
  app.dispatchExiting();  // the window layer ending the loop afterwards
  // Neither the dispatch above nor this call may run the listeners again or replace exit code 0.
  app.exit(3);

  platform::Log::setSink({});
  app.removeEventListener(NativeEvent::EXITING, failing);
  app.removeEventListener(NativeEvent::EXITING, saving);
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "saved"}));
  EXPECT_EQ(lines, std::vector<std::string>{"exiting: save failed"});
  EXPECT_TRUE(app.exitRequested());
  EXPECT_EQ(app.exitCode(), 0);
  app.resetState();
}
