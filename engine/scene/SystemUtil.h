#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/Variant.h"

namespace engine::utils {

// Facts about the platform, and whether the application is in the foreground, so that work needing an
// active application (GPU uploads) can wait for it.
class SystemUtil {
 public:
  // Holds static operations only.
  SystemUtil();

  // Reads the platform version and starts following the application's activation; runs once.
  static void initialize();
  // Runs the call now when the application is active, else at the next activation (in the order given).
  static void executeWhenApplicationIsActive(const ::platform::VariantFunction& call, ::platform::VariantArray args = {});
  template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&>>>
  static void executeWhenApplicationIsActive(F call) {
    executeWhenApplicationIsActive(::platform::VariantFunction([call](const ::platform::VariantArray&) mutable {
      call();
      return ::platform::Variant();
    }));
  }
  static bool isApplicationActive();
  static bool isNativeApp();
  // The platform code contains "WIN", "MAC" or "LNX".
  static bool isDesktop();
  // The three-letter platform code of the version string.
  static const std::string& platform();
  // The version string after the platform code and its space ("32,0,0,0").
  static const std::string& version();
  // The platform's major version is 15 or more.
  static bool supportsRelaxedTargetClearRequirement();

  // Forgets everything `initialize` learnt and stops following the application (tests, a new platform).
  static void reset();

 private:
  static void onActivate();
  static void onDeactivate();
};

}  // namespace engine::utils
