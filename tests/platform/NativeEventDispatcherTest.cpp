/*
 * Tests how NativeEventDispatcher orders listeners, stops propagation, matches listeners by
 * identity and reports a prevented default. Listeners are NativeListener objects compared by
 * identity rather than by what they do, so the same object is used to add, find and remove an
 * entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/events/KeyboardEvent.h"
#include "platform/events/Keyboard.h"
#include "platform/events/NativeEventDispatcher.h"

using namespace platform::events;

namespace {
// The log is captured by reference, so it must outlive every dispatch that reaches this listener.
NativeListener record(std::string& log, std::string name) {
  return NativeListener([&log, name](NativeEvent&) { log += name; });
}
}  // namespace

TEST(NativeEventDispatcher, PriorityThenRegistrationOrder) {
  NativeEventDispatcher d;
  std::string log;
  d.addEventListener("x", record(log, "a"));
  d.addEventListener("x", record(log, "b"), 10);
  d.addEventListener("x", record(log, "c"));
  d.addEventListener("x", record(log, "d"), 100);
  d.addEventListener("x", record(log, "e"), 10);
  NativeEvent e("x");
  d.dispatchEvent(e);
  // Higher priority runs first and equal priorities keep registration order: d at 100, then b and
  // e at 10, then a and c at the default.
  EXPECT_EQ(log, "dbeac");
  // The dispatcher sets itself as the event's target.
  EXPECT_EQ(e.target(), &d);
}

TEST(NativeEventDispatcher, StopImmediatePropagationSkipsTheRest) {
  NativeEventDispatcher d;
  std::string log;
  d.addEventListener("x", NativeListener([&](NativeEvent& e) {
                       log += "first";
                       e.stopImmediatePropagation();
                     }),
                     100);
  d.addEventListener("x", record(log, "second"));
  NativeEvent e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(log, "first");
  // A later dispatch of the same object starts with clear flags.
  log.clear();
  NativeEventDispatcher other;
  other.addEventListener("x", record(log, "other"));
  other.dispatchEvent(e);
  EXPECT_EQ(log, "other");
}

TEST(NativeEventDispatcher, IdentityDuplicatesAndChangesDuringDispatch) {
  NativeEventDispatcher d;
  std::string log;
  NativeListener late = record(log, "late");
  NativeListener second = record(log, "2");
  NativeListener first([&](NativeEvent&) {
    log += "1";
    d.removeEventListener("x", second);  // still called in this dispatch
    d.addEventListener("x", late);       // not called in this dispatch
  });
  d.addEventListener("x", first);
  d.addEventListener("x", first, 50);  // duplicate: ignored, priority unchanged
  d.addEventListener("x", second);
  NativeEvent e("x");
  // The listener list is fixed when dispatch starts, so this pass gives "12" and the next gives
  // "1late".
  d.dispatchEvent(e);
  EXPECT_EQ(log, "12");
  log.clear();
  d.dispatchEvent(e);
  EXPECT_EQ(log, "1late");
  NativeListener copy = late;  // copies keep the identity
  d.removeEventListener("x", copy);
  d.removeEventListener("x", first);
  EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(NativeEventDispatcher, PreventDefaultIsReported) {
  NativeEventDispatcher d;
  d.addEventListener(KeyboardEvent::KEY_DOWN, NativeListener([](NativeEvent& e) {
                       if (auto* k = e.as<KeyboardEvent>(); k && k->keyCode == Keyboard::BACK) e.preventDefault();
                     }));
  KeyboardEvent back(KeyboardEvent::KEY_DOWN, 0, Keyboard::BACK);
  // dispatchEvent returns false when a listener called preventDefault and true otherwise, as the
  // ESCAPE case shows.
  EXPECT_FALSE(d.dispatchEvent(back));
  EXPECT_TRUE(back.isDefaultPrevented());
  KeyboardEvent esc(KeyboardEvent::KEY_DOWN, 0, Keyboard::ESCAPE);
  EXPECT_TRUE(d.dispatchEvent(esc));
}
