/*
 * Keeps listeners of the juggler-removal event type in a fixed inline array of up to kInline
 * entries, and passes every other listener to the base EventDispatcher. Adding fills the inline
 * array first and overflows to the base list once the array is full or the base already holds that
 * type. Removal, queries and dispatch check the inline array first and then the base. A
 * non-bubbling dispatch of that type sets this as the event target, calls the inline listeners in
 * registration order, then hands the event on to any base listeners.
 */
#include "engine/animation/PooledDispatcher.h"

#include <memory>

namespace engine::animation {

using events::Event;
using events::EventDispatcher;
using events::EventListener;

bool PooledDispatcher::isJugglerType(std::string_view type) { return type == Event::REMOVE_FROM_JUGGLER; }

void PooledDispatcher::addEventListener(std::string_view type, const EventListener& listener) {
  if (isJugglerType(type)) {
    // A listener already in the inline array is not added a second time.
    for (std::size_t i = 0; i < mJugglerCount; ++i)
      if (mJugglerListeners[i] == listener) return;
    // Inline while it has room and nothing of this type went to the general list (keeps the order).
    if (mJugglerCount < kInline && !EventDispatcher::hasEventListener(type)) {
      mJugglerListeners[mJugglerCount++] = listener;
      return;
    }
  }
  // Three cases reach this line: other types, a full inline array, and a juggler type that already
  // has base listeners.
  EventDispatcher::addEventListener(type, listener);
}

void PooledDispatcher::removeEventListener(std::string_view type, const EventListener& listener) {
  if (isJugglerType(type)) {
    for (std::size_t i = 0; i < mJugglerCount; ++i) {
      if (mJugglerListeners[i] == listener) {
        // Later entries shift down one place so registration order is kept; removing index 1 of 3
        // moves index 2 to index 1 and clears slot 2.
        for (std::size_t j = i + 1; j < mJugglerCount; ++j) mJugglerListeners[j - 1] = mJugglerListeners[j];
        mJugglerListeners[--mJugglerCount] = nullptr;
        return;
      }
    }
  }
  // Also reached when a juggler listener was not found inline, since it may have overflowed into
  // the base list.
  EventDispatcher::removeEventListener(type, listener);
}

void PooledDispatcher::removeEventListeners(std::string_view type) {
  // An empty type clears every type, so the inline array is emptied along with the base list.
  if (type.empty() || isJugglerType(type)) {
    for (std::size_t i = 0; i < mJugglerCount; ++i) mJugglerListeners[i] = nullptr;
    mJugglerCount = 0;
  }
  EventDispatcher::removeEventListeners(type);
}

bool PooledDispatcher::hasEventListener(std::string_view type) const {
  return (isJugglerType(type) && mJugglerCount > 0) || EventDispatcher::hasEventListener(type);
}

void PooledDispatcher::dispatchEvent(Event& event) {
  // Other types and bubbling events use the base dispatch unchanged.
  if (!isJugglerType(event.type()) || event.bubbles()) {
    EventDispatcher::dispatchEvent(event);
    return;
  }
  if (!hasEventListener(event.type())) return;
  std::shared_ptr<EventDispatcher> self = weak_from_this().lock();  // alive until the dispatch ends
  EventDispatcher* previousTarget = event.target();
  event.setTarget(this);
  invokeEvent(event);
  // The earlier target is restored only when there was one; otherwise the target stays this.
  if (previousTarget) event.setTarget(previousTarget);
}

bool PooledDispatcher::invokeEvent(Event& event) {
  if (!isJugglerType(event.type()) || mJugglerCount == 0) return EventDispatcher::invokeEvent(event);
  // Fixed before anything is called: later additions and removals do not change this dispatch.
  std::array<EventListener, kInline> listeners = mJugglerListeners;
  const std::size_t count = mJugglerCount;
  // This is read before the inline listeners run, so a base listener added during them does not
  // make the base list get walked in this dispatch.
  const bool more = EventDispatcher::hasEventListener(event.type());
  event.setCurrentTarget(this);
  for (std::size_t i = 0; i < count; ++i) {
    // A listener may set stop flags, which are checked after each call.
    listeners[i](event);
    if (event.stopsImmediatePropagation()) return true;
  }
  // Inline listeners run before base ones, which matches registration order because add only goes
  // inline while the base list holds none of this type.
  if (more) return EventDispatcher::invokeEvent(event);
  // With no base listeners, the result reports whether an inline listener stopped propagation.
  return event.stopsPropagation();
}

}  // namespace engine::animation
