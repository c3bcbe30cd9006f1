#pragma once
#include <memory>

#include "engine/scene/EventDispatcher.h"

namespace engine::events {

// A dispatcher in a stored chain. A shared dispatcher is kept alive by the reference, so a chain
// stays safe to walk after its objects left the tree; others are only pointed to.
struct DispatcherRef {
  EventDispatcher* dispatcher = nullptr;
  std::shared_ptr<EventDispatcher> hold;

  static DispatcherRef of(EventDispatcher* d) { return {d, d ? d->weak_from_this().lock() : nullptr}; }
  bool operator==(const DispatcherRef& o) const { return dispatcher == o.dispatcher; }
};

}  // namespace engine::events
