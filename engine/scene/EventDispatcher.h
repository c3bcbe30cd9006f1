#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/EventListener.h"
#include "platform/Object.h"

namespace engine::events {

// Sends string-typed events to listeners registered per type. A bubbling event visits this dispatcher
// and then every ancestor that `bubbleParent` names, in that order.
//
// Dispatchers that are shared (std::shared_ptr) stay alive until a dispatch that reaches them ends,
// even when a listener drops the last other reference.
class EventDispatcher : public platform::Object, public std::enable_shared_from_this<EventDispatcher> {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher() override = default;

  // Appends the listener unless the type already holds it; a running dispatch does not call it.
  virtual void addEventListener(std::string_view type, const EventListener& listener);
  // A running dispatch still calls a removed listener it has not reached yet.
  virtual void removeEventListener(std::string_view type, const EventListener& listener);
  // With an empty type, removes every listener of every type.
  virtual void removeEventListeners(std::string_view type = {});
  virtual void dispatchEvent(Event& event);
  // Dispatches a pooled event; does nothing at all when the event does not bubble and nobody listens.
  virtual void dispatchEventWith(std::string_view type, bool bubbles = false, const platform::Variant& data = nullptr);
  virtual bool hasEventListener(std::string_view type) const;

  // Calls this dispatcher's own listeners; true when propagation must stop. (Used by the engine's
  // dispatching classes.)
  virtual bool invokeEvent(Event& event);
  virtual void bubbleEvent(Event& event);

  // This object as a shared pointer of its class, or null when it is not held by one.
  template <typename T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }

  std::string className() const override { return "engine.events::EventDispatcher"; }

 protected:
  // The next dispatcher of a bubbling walk (the display tree's parent); none by default.
  virtual EventDispatcher* bubbleParent() const { return nullptr; }

 private:
  using ListenerList = std::vector<EventListener>;
  struct TypeListeners {
    std::string type;
    std::shared_ptr<ListenerList> listeners;
  };
  const TypeListeners* find(std::string_view type) const;
  TypeListeners* find(std::string_view type);

  std::unique_ptr<std::vector<TypeListeners>> mEventListeners;
};

}  // namespace engine::events
