/*
 * Keeps process-wide application state in one lazily created State: platform code and version
 * split from the capabilities string, whether the native application was reachable, whether the
 * application is active, and the calls waiting for activation. Every public query calls initialize
 * first, which runs once and registers the activation listeners. Activation runs the waiting
 * calls; deactivation only clears the flag. reset removes the listeners and restores the defaults,
 * so the next query initializes again.
 */
#include "engine/scene/SystemUtil.h"

#include <exception>
#include <regex>
#include <stdexcept>

#include "engine/scene/AbstractClassError.h"
#include "platform/Log.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/NativeEvent.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/system/Capabilities.h"

namespace engine::utils {

namespace {

struct State {
  bool initialized = false;
  // Starts active, so calls run at once until a deactivate arrives.
  bool applicationActive = true;
  std::vector<std::pair<::platform::VariantFunction, ::platform::VariantArray>> waitingCalls;
  std::string platformCode;
  std::string version;
  bool nativeApp = false;
};

State& state() {
  // Created on first use and shared by every function here.
  static State s;
  return s;
}

}  // namespace

SystemUtil::SystemUtil() { throw errors::AbstractClassError(); }

// The two activation listeners keep their identities, so that `reset` can remove them again.
namespace {
platform::events::NativeListener& onActivateListener() {
  static ::platform::events::NativeListener l;
  return l;
}
platform::events::NativeListener& onDeactivateListener() {
  static ::platform::events::NativeListener l;
  return l;
}
}  // namespace

void SystemUtil::initialize() {
  State& s = state();
  if (s.initialized) return;
  s.initialized = true;
  const std::string& full = ::platform::system::Capabilities::version();
  // The first three characters are the platform code and everything after the fourth the version;
  // a string of four or fewer characters leaves the version empty.
  s.platformCode = full.substr(0, 3);
  s.version = full.size() > 4 ? full.substr(4) : std::string();
  // Any exception while reaching the application or adding listeners marks it non-native; the
  // state still counts as initialized.
  try {
    auto& app = ::platform::desktop::NativeApplication::nativeApplication();
    // Each listener is created only once, so later initializations after reset reuse the same
    // objects.
    if (!onActivateListener())
      onActivateListener() = ::platform::events::NativeListener([](::platform::events::NativeEvent&) { onActivate(); });
    if (!onDeactivateListener())
      onDeactivateListener() =
          ::platform::events::NativeListener([](::platform::events::NativeEvent&) { onDeactivate(); });
    app.addEventListener(::platform::events::NativeEvent::ACTIVATE, onActivateListener());
    app.addEventListener(::platform::events::NativeEvent::DEACTIVATE, onDeactivateListener());
    s.nativeApp = true;
  } catch (...) {
    s.nativeApp = false;
  }
}

void SystemUtil::onActivate() {
  State& s = state();
  s.applicationActive = true;
  // Each call leaves the queue before it runs, so a failing call is not run a second time; the others
  // still run.
  while (!s.waitingCalls.empty()) {
    // The call is taken out before it runs, so calls queued while it runs are picked up by the
    // same loop.
    auto call = std::move(s.waitingCalls.front());
    s.waitingCalls.erase(s.waitingCalls.begin());
    try {
      // Only std::exception is caught and logged; anything else leaves the loop with the remaining
      // calls still queued.
      call.first(call.second);
    } catch (const std::exception& e) {
      ::platform::Log::trace(std::string("[Engine] deferred call failed: ") + e.what());
    }
  }
}

void SystemUtil::onDeactivate() { state().applicationActive = false; }

void SystemUtil::executeWhenApplicationIsActive(const ::platform::VariantFunction& call, ::platform::VariantArray args) {
  initialize();
  State& s = state();
  // Active: the call runs now, synchronously; otherwise it waits, in order of arrival.
  if (s.applicationActive)
    call(args);
  else
    s.waitingCalls.emplace_back(call, std::move(args));
}

bool SystemUtil::isApplicationActive() {
  initialize();
  return state().applicationActive;
}

bool SystemUtil::isNativeApp() {
  initialize();
  return state().nativeApp;
}

bool SystemUtil::isDesktop() {
  initialize();
  // Matches anywhere in the platform code.
  static const std::regex desktop("(WIN|MAC|LNX)");
  return std::regex_search(state().platformCode, desktop);
}

const std::string& SystemUtil::platform() {
  initialize();
  return state().platformCode;
}

const std::string& SystemUtil::version() {
  initialize();
  return state().version;
}

bool SystemUtil::supportsRelaxedTargetClearRequirement() {
  // Asked before anything initialized, the version would be missing: learn it first.
  initialize();
  static const std::regex digits("\\d+");
  std::smatch m;
  // Uses the first run of digits in the version, so "15,0,0" gives 15; a version without digits
  // gives false.
  if (!std::regex_search(state().version, m, digits)) return false;
  try {
    return std::stol(m.str()) >= 15;
  } catch (const std::out_of_range&) {
    return true;  // more digits than a long holds: far above 15
  }
}

void SystemUtil::reset() {
  auto& app = ::platform::desktop::NativeApplication::nativeApplication();
  if (onActivateListener()) app.removeEventListener(::platform::events::NativeEvent::ACTIVATE, onActivateListener());
  if (onDeactivateListener())
    app.removeEventListener(::platform::events::NativeEvent::DEACTIVATE, onDeactivateListener());
  // With initialized back to false, the next query sets everything up again.
  state() = State();
}

}  // namespace engine::utils
