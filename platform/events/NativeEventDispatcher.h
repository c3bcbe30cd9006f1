#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Function.h"
#include "platform/events/NativeEvent.h"

namespace platform::events {

using NativeListener = Function<void(NativeEvent&)>;

// Typed listeners for platform events. Higher priorities run first, equal priorities in registration
// order. A dispatch works on the listener list as it stood when the dispatch began: listeners added
// during it are not called, listeners removed during it still are. Listener failures propagate to
// the caller of dispatchEvent (the loop that delivers platform events catches them).
class NativeEventDispatcher {
 public:
  NativeEventDispatcher() = default;
  NativeEventDispatcher(const NativeEventDispatcher&) = delete;
  NativeEventDispatcher& operator=(const NativeEventDispatcher&) = delete;
  virtual ~NativeEventDispatcher() = default;

  // Registering the same listener (by identity) for the same type again does nothing; its priority stays.
  void addEventListener(std::string_view type, const NativeListener& listener, int priority = 0);
  void removeEventListener(std::string_view type, const NativeListener& listener);
  bool hasEventListener(std::string_view type) const;
  // Returns false when a listener called preventDefault.
  bool dispatchEvent(NativeEvent& event);
  // The same, but a failing listener is reported to `onError` and the others still run (for
  // events that must reach every listener, such as "exiting").
  bool dispatchEventToAll(NativeEvent& event, const std::function<void(const std::exception&)>& onError);

 private:
  struct Entry {
    NativeListener listener;
    int priority;
  };
  // A running dispatch holds its list; a list held by one is replaced rather than changed, so the
  // dispatch keeps its snapshot. A list nobody holds is changed in place (adding and removing
  // listeners, as objects come and go, then makes nothing new).
  using List = std::vector<Entry>;
  struct TypeEntry {
    std::string type;
    std::shared_ptr<List> list;
  };
  // The list of `t`, copied first when a dispatch holds it.
  static List& writable(TypeEntry& t);
  bool dispatch(NativeEvent& event, const std::function<void(const std::exception&)>* onError);
  TypeEntry* find(std::string_view type);
  const TypeEntry* find(std::string_view type) const;

  std::vector<TypeEntry> mTypes;
};

}  // namespace platform::events
