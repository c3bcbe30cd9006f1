#pragma once
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/Errors.h"
#include "platform/Function.h"
#include "platform/Variant.h"

namespace engine::events {

class Event;

namespace detail {

template <typename T>
struct CallableArgs : CallableArgs<decltype(&T::operator())> {};
template <typename C, typename R, typename... A>
struct CallableArgs<R (C::*)(A...)> { using type = std::tuple<A...>; };
template <typename C, typename R, typename... A>
struct CallableArgs<R (C::*)(A...) const> { using type = std::tuple<A...>; };
template <typename R, typename... A>
struct CallableArgs<R (*)(A...)> { using type = std::tuple<A...>; };

// The event as the listener declared it: Event& or a subclass reference.
template <typename E>
E& eventAs(Event& e);

// Calls `f` with as many of (event, data) as its parameter list declares.
template <typename Args, typename F>
void callDeclared(F& f, Event& e);

}  // namespace detail

// A listener of engine events. It is called with what it declares: nothing, the event (as Event& or a
// subclass reference), or the event and its data. Listeners compare by identity: copies of one
// listener, or two listeners made from the same member of the same object, are the same listener.
class EventListener {
 public:
  EventListener() = default;
  EventListener(std::nullptr_t) {}

  // A lambda or function object; each construction makes a new identity.
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, EventListener> &&
                                                    !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  EventListener(F f) : mCall(adapt(std::move(f))) {}

  // A member function of an object; identity is the object and the member.
  template <typename T, typename M>
  static EventListener member(T* object, M method) {
    using Args = typename detail::CallableArgs<M>::type;
    platform::FunctionKey key;
    key.object = object;
    static_assert(sizeof(M) <= sizeof(key.member), "member pointer too large for a key");
    std::memcpy(key.member.data(), &method, sizeof(M));
    EventListener l;
    l.mCall = Call::withKey(key, [object, method](Event& e) {
      auto bound = [object, method](auto&&... args) { (object->*method)(std::forward<decltype(args)>(args)...); };
      detail::callDeclared<Args>(bound, e);
    });
    return l;
  }

  // A callable with an explicit identity (for listeners that must be found again without a member).
  template <typename F>
  static EventListener withKey(platform::FunctionKey key, F f) {
    using Args = typename detail::CallableArgs<F>::type;
    EventListener l;
    l.mCall = Call::withKey(key, [f = std::move(f)](Event& e) mutable { detail::callDeclared<Args>(f, e); });
    return l;
  }

  void operator()(Event& e) const { mCall(e); }
  explicit operator bool() const { return static_cast<bool>(mCall); }
  const platform::FunctionKey& key() const { return mCall.key(); }
  bool operator==(const EventListener& o) const { return mCall == o.mCall; }

 private:
  using Call = platform::Function<void(Event&)>;

  template <typename F>
  static Call adapt(F f) {
    using Args = typename detail::CallableArgs<F>::type;
    return Call([f = std::move(f)](Event& e) mutable { detail::callDeclared<Args>(f, e); });
  }

  Call mCall;
};

}  // namespace engine::events

#include "engine/scene/Event.h"

namespace engine::events::detail {

template <typename E>
E& eventAs(Event& e) {
  if constexpr (std::is_same_v<E, Event>) {
    return e;
  } else {
    auto* typed = dynamic_cast<E*>(&e);
    if (!typed)
      throw platform::TypeError("Type Coercion failed: cannot convert " + e.className() +
                                " to the listener's event type");
    return *typed;
  }
}

template <typename Args, typename F>
void callDeclared(F& f, Event& e) {
  constexpr std::size_t n = std::tuple_size_v<Args>;
  if constexpr (n == 0) {
    f();
  } else {
    using E = std::remove_cv_t<std::remove_reference_t<std::tuple_element_t<0, Args>>>;
    if constexpr (n == 1) {
      f(eventAs<E>(e));
    } else {
      static_assert(n == 2, "a listener takes at most the event and its data");
      f(eventAs<E>(e), e.data());
    }
  }
}

}  // namespace engine::events::detail
