/*
 * Keeps listeners for each event type in priority-sorted lists held through shared pointers, so
 * that a running dispatch can keep its list while listeners are added or removed. Adding and
 * removing go through writable, which copies a list only when a dispatch holds it. dispatch resets
 * the event's flags, sets its targets, and calls each listener of the snapshot until one stops
 * immediate propagation.
 */
#include "platform/events/NativeEventDispatcher.h"

#include <algorithm>

namespace platform::events {

// This is a linear search, and the pointer it returns is invalidated by the push_back in
// addEventListener, so no pointer is kept across an add.
NativeEventDispatcher::TypeEntry* NativeEventDispatcher::find(std::string_view type) {
  for (auto& t : mTypes)
    if (t.type == type) return &t;
  return nullptr;
}

const NativeEventDispatcher::TypeEntry* NativeEventDispatcher::find(std::string_view type) const {
  for (const auto& t : mTypes)
    if (t.type == type) return &t;
  return nullptr;
}

NativeEventDispatcher::List& NativeEventDispatcher::writable(TypeEntry& t) {
  // A use_count above 1 means a dispatch holds this list as its snapshot, so the copy goes into
  // the entry and the snapshot stays untouched.
  if (t.list.use_count() > 1) t.list = std::make_shared<List>(*t.list);
  return *t.list;
}

void NativeEventDispatcher::addEventListener(std::string_view type, const NativeListener& listener, int priority) {
  TypeEntry* t = find(type);
  if (!t) {
    mTypes.push_back({std::string(type), std::make_shared<List>()});
    t = &mTypes.back();
  }
  // The duplicate check reads the list without copying it, so re-adding a listener that is already
  // present never makes a copy.
  for (const auto& e : *t->list)
    if (e.listener == listener) return;
  List& list = writable(*t);
  // Inserting before the first lower priority puts equal priorities after the earlier ones: with
  // priorities 5, 0, 0, a new 0 goes last and a new 3 goes second.
  auto at = std::find_if(list.begin(), list.end(), [priority](const Entry& e) { return priority > e.priority; });
  list.insert(at, Entry{listener, priority});
}

void NativeEventDispatcher::removeEventListener(std::string_view type, const NativeListener& listener) {
  TypeEntry* t = find(type);
  if (!t) return;
  bool found = false;
  // Checking first avoids copying a held list when there is nothing to remove.
  for (const auto& e : *t->list) found = found || e.listener == listener;
  if (!found) return;
  // A type whose list becomes empty stays in mTypes, and hasEventListener then reports false for
  // it.
  List& list = writable(*t);
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.listener == listener; }),
             list.end());
}

bool NativeEventDispatcher::hasEventListener(std::string_view type) const {
  const TypeEntry* t = find(type);
  return t && !t->list->empty();
}

bool NativeEventDispatcher::dispatchEvent(NativeEvent& event) { return dispatch(event, nullptr); }

bool NativeEventDispatcher::dispatchEventToAll(NativeEvent& event,
                                               const std::function<void(const std::exception&)>& onError) {
  return dispatch(event, &onError);
}

bool NativeEventDispatcher::dispatch(NativeEvent& event, const std::function<void(const std::exception&)>* onError) {
  // An event object may be dispatched again; each dispatch starts with clear flags, as a fresh copy would.
  event.mStopsPropagation = event.mStopsImmediatePropagation = event.mDefaultPrevented = false;
  event.mTarget = this;
  event.mCurrentTarget = this;
  const TypeEntry* t = find(event.type());
  if (t) {
    // Holding the pointer raises its use_count, so adds and removes during the loop replace the
    // entry's list instead of this one.
    std::shared_ptr<const List> snapshot = t->list;
    for (const auto& e : *snapshot) {
      if (!onError) {
        e.listener(event);
      } else {
        try {
          e.listener(event);
        } catch (const std::exception& failure) {
          // An empty onError function discards the failure without a report.
          if (*onError) (*onError)(failure);
        }
      }
      if (event.mStopsImmediatePropagation) break;
    }
  }
  // Only preventDefault affects the result; stopping propagation does not.
  return !event.mDefaultPrevented;
}

}  // namespace platform::events
