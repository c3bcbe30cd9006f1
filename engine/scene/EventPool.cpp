/*
 * Keeps released events in a function-local static vector and hands out the most recently released
 * one first. fromPool resets the event it returns, and toPool drops the references an event holds
 * before keeping it.
 */
#include "engine/scene/EventPool.h"

namespace engine::engine_internal {

namespace {
std::vector<std::unique_ptr<events::Event>>& pool() {
  static std::vector<std::unique_ptr<events::Event>> p;
  return p;
}
}  // namespace

std::unique_ptr<events::Event> EventPool::fromPool(std::string_view type, bool bubbles, const platform::Variant& data) {
  auto& p = pool();
  // The pool only grows through toPool.
  if (p.empty()) return std::make_unique<events::Event>(type, bubbles, data);
  std::unique_ptr<events::Event> e = std::move(p.back());
  p.pop_back();
  e->reset(type, bubbles, data);
  return e;
}

void EventPool::toPool(std::unique_ptr<events::Event> event) {
  // A null event is ignored.
  if (!event) return;
  // Pooled events must not keep dispatchers or payloads alive.
  event->setCurrentTarget(nullptr);
  event->setTarget(nullptr);
  event->setData(platform::Variant(nullptr));
  pool().push_back(std::move(event));
}

std::size_t EventPool::size() { return pool().size(); }

}  // namespace engine::engine_internal
