/*
 * Tests for SystemUtil: platform facts read from the Capabilities version string, and calls held
 * back while the application is inactive. The fixture resets SystemUtil, Capabilities and the log
 * sink around each test, because all three are global. Activation changes come from native
 * "activate" and "deactivate" events, sent on the native application after initialize().
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/scene/AbstractClassError.h"
#include "engine/scene/SystemUtil.h"
#include "platform/Log.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/NativeEvent.h"
#include "platform/system/Capabilities.h"

using engine::utils::SystemUtil;
using platform::system::Capabilities;

namespace {

class SystemUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemUtil::reset(); }
  void TearDown() override {
    SystemUtil::reset();
    Capabilities::reset();
    platform::Log::setSink(nullptr);
  }
  // Sends the event on the shared native application object, the same path a real activation
  // change takes.
  static void send(const char* type) {
    platform::events::NativeEvent e(type);
    platform::desktop::NativeApplication::nativeApplication().dispatchEvent(e);
  }
};

}  // namespace

TEST_F(SystemUtilTest, PlatformFactsFromTheVersionString) {
  Capabilities::setVersion("IOS 18,0,0,161");
  // The text before the space is the platform, and the rest is the version.
  EXPECT_EQ(SystemUtil::platform(), "IOS");
  EXPECT_EQ(SystemUtil::version(), "18,0,0,161");
  EXPECT_FALSE(SystemUtil::isDesktop());
  EXPECT_TRUE(SystemUtil::supportsRelaxedTargetClearRequirement());
  EXPECT_TRUE(SystemUtil::isNativeApp());
  SystemUtil::reset();
  Capabilities::setVersion("AND 14,0,0,1");
  EXPECT_FALSE(SystemUtil::supportsRelaxedTargetClearRequirement());
  SystemUtil::reset();
  Capabilities::reset();
  // With Capabilities reset to its default version string, the platform counts as desktop.
  EXPECT_TRUE(SystemUtil::isDesktop());
  // SystemUtil is only used through static calls, so constructing it throws.
  EXPECT_THROW(SystemUtil(), engine::errors::AbstractClassError);
}

TEST_F(SystemUtilTest, RelaxedClearAskedFirstStillReadsTheVersion) {
  Capabilities::setVersion("IOS 18,0,0,161");
  // This is the first query after the reset, so it must read the version string itself.
  EXPECT_TRUE(SystemUtil::supportsRelaxedTargetClearRequirement());
}

TEST_F(SystemUtilTest, CallsWaitForActivationInOrder) {
  std::string log;
  SystemUtil::initialize();
  send("deactivate");
  EXPECT_FALSE(SystemUtil::isApplicationActive());
  // Calls made while inactive are queued with their arguments. On activation they run in the order
  // they were queued.
  SystemUtil::executeWhenApplicationIsActive(platform::VariantFunction([&](const platform::VariantArray& a) {
                                               log += a[0].toString();
                                               // Runs at once: the flag is already set again.
                                               SystemUtil::executeWhenApplicationIsActive([&] { log += "!"; });
                                               return platform::Variant();
                                             }),
                                             {"a"});
  SystemUtil::executeWhenApplicationIsActive(platform::VariantFunction([&](const platform::VariantArray& a) {
                                               log += a[0].toString();
                                               return platform::Variant();
                                             }),
                                             {"b"});
  EXPECT_EQ(log, "");
  send("activate");
  EXPECT_EQ(log, "a!b");
  // While active, a call runs at once.
  SystemUtil::executeWhenApplicationIsActive([&] { log += "now"; });
  EXPECT_EQ(log, "a!bnow");
}

TEST_F(SystemUtilTest, AFailingDeferredCallRunsOnceAndTheRestGoOn) {
  // A failing call is logged, and the empty sink keeps that out of the test output.
  platform::Log::setSink([](std::string_view) {});
  int failing = 0, other = 0;
  SystemUtil::initialize();
  send("deactivate");
  SystemUtil::executeWhenApplicationIsActive([&] {
    ++failing;
    throw std::runtime_error("upload failed");
  });
  SystemUtil::executeWhenApplicationIsActive([&] { ++other; });
  send("activate");
  send("deactivate");
  send("activate");
  // The throwing call runs only once, even after a second activation. The call queued behind it
  // still runs.
  EXPECT_EQ(failing, 1);
  EXPECT_EQ(other, 1);
}
