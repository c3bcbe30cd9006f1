#include "engine/scene/EventDispatcher.h"

#include "engine/scene/EventPool.h"

namespace engine::events {

namespace {

// One element of a bubble chain; `hold` keeps a shared dispatcher alive for the walk.
struct ChainLink {
  EventDispatcher* dispatcher;
  std::shared_ptr<EventDispatcher> hold;
};
using BubbleChain = std::vector<ChainLink>;

// Chains are reused: the pool grows to the deepest nesting of bubbling dispatches and never shrinks.
std::vector<BubbleChain>& bubbleChains() {
  static std::vector<BubbleChain> chains;
  return chains;
}

}  // namespace

const EventDispatcher::TypeListeners* EventDispatcher::find(std::string_view type) const {
  if (!mEventListeners) return nullptr;
  for (const auto& t : *mEventListeners)
    if (t.type == type) return &t;
  return nullptr;
}

EventDispatcher::TypeListeners* EventDispatcher::find(std::string_view type) {
  if (!mEventListeners) return nullptr;
  for (auto& t : *mEventListeners)
    if (t.type == type) return &t;
  return nullptr;
}

void EventDispatcher::addEventListener(std::string_view type, const EventListener& listener) {
  if (!mEventListeners) mEventListeners = std::make_unique<std::vector<TypeListeners>>();
  TypeListeners* t = find(type);
  if (!t) {
    mEventListeners->push_back({std::string(type), std::make_shared<ListenerList>(1, listener)});
    return;
  }
  for (const auto& l : *t->listeners)
    if (l == listener) return;
  // In place: a running dispatch has fixed its count and does not reach the new element.
  t->listeners->push_back(listener);
}

void EventDispatcher::removeEventListener(std::string_view type, const EventListener& listener) {
  TypeListeners* t = find(type);
  if (!t || t->listeners->empty()) return;
  // A new list, so that a running dispatch keeps walking the old one.
  auto next = std::make_shared<ListenerList>();
  next->reserve(t->listeners->size());
  for (const auto& l : *t->listeners)
    if (!(l == listener)) next->push_back(l);
  t->listeners = std::move(next);
}

void EventDispatcher::removeEventListeners(std::string_view type) {
  if (!type.empty() && mEventListeners) {
    for (auto it = mEventListeners->begin(); it != mEventListeners->end(); ++it) {
      if (it->type == type) {
        mEventListeners->erase(it);
        return;
      }
    }
    return;
  }
  mEventListeners.reset();
}

void EventDispatcher::dispatchEvent(Event& event) {
  bool bubbles = event.bubbles();
  if (!bubbles && !find(event.type())) return;
  std::shared_ptr<EventDispatcher> self = weak_from_this().lock();
  EventDispatcher* previousTarget = event.target();
  event.setTarget(this);
  if (bubbles)
    bubbleEvent(event);
  else
    invokeEvent(event);
  if (previousTarget) event.setTarget(previousTarget);
}

bool EventDispatcher::invokeEvent(Event& event) {
  const TypeListeners* t = find(event.type());
  if (!t) return false;
  // The list object and its length are fixed here: appended listeners are not reached, and removals
  // replace the list instead of changing this one.
  std::shared_ptr<ListenerList> listeners = t->listeners;
  const std::size_t count = listeners->size();
  if (count == 0) return false;
  event.setCurrentTarget(this);
  for (std::size_t i = 0; i < count; ++i) {
    EventListener listener = (*listeners)[i];
    listener(event);
    if (event.stopsImmediatePropagation()) return true;
  }
  return event.stopsPropagation();
}

void EventDispatcher::bubbleEvent(Event& event) {
  auto& pool = bubbleChains();
  BubbleChain chain;
  if (!pool.empty()) {
    chain = std::move(pool.back());
    pool.pop_back();
  }
  // Complete before any listener runs, so re-parenting during the walk changes nothing here.
  for (EventDispatcher* d = this; d; d = d->bubbleParent()) chain.push_back({d, d->weak_from_this().lock()});
  for (const auto& link : chain)
    if (link.dispatcher->invokeEvent(event)) break;
  chain.clear();
  pool.push_back(std::move(chain));
}

void EventDispatcher::dispatchEventWith(std::string_view type, bool bubbles, const platform::Variant& data) {
  if (!bubbles && !hasEventListener(type)) return;
  std::unique_ptr<Event> event = engine_internal::EventPool::fromPool(type, bubbles, data);
  dispatchEvent(*event);
  engine_internal::EventPool::toPool(std::move(event));
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  const TypeListeners* t = find(type);
  return t && !t->listeners->empty();
}

}  // namespace engine::events
