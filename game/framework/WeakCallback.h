#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace game {

class ZuContainer;

// The one way a callback reaches a screen or a game object (button handlers, tween completions, timers,
// service results): the callback holds the object's life token weakly, does nothing once the object is
// destroyed or retired with its popped screen, and keeps the object alive for the length of the call.
// Never capture a raw `this` in a callback that can outlive the call.
//   button->setHandler(weakCallback(this, &MainState::onPlay));
//   Motion::to(veil, 0.35, Vars().set("alpha", 0).onComplete(weakCallback(this, [](MainState& s) { s.close(); })));
// The callable is returned as it is (small: the object, its token, the member), so that a tween or a
// listener keeps it in its own pooled block; it converts to std::function where one is stored.
template <typename S, typename T, typename R, typename... A>
auto weakCallback(S* self, R (T::*method)(A...)) {
  static_assert(std::is_base_of_v<T, S> && std::is_base_of_v<ZuContainer, S>, "bind a member of a game node");
  return [self, life = self->lifeToken(), method](A... args) {
    auto alive = life.lock();
    if (!alive || alive->gone) return;
    auto keep = self->weak_from_this().lock();
    (self->*method)(std::forward<A>(args)...);
  };
}

// The same for a callable that takes the object: fn(S&).
template <typename S, typename F, typename = std::enable_if_t<!std::is_member_function_pointer_v<F>>>
auto weakCallback(S* self, F fn) {
  static_assert(std::is_base_of_v<ZuContainer, S>, "bind a game node");
  return [self, life = self->lifeToken(), fn = std::move(fn)]() mutable {
    auto alive = life.lock();
    if (!alive || alive->gone) return;
    auto keep = self->weak_from_this().lock();
    fn(*self);
  };
}

}  // namespace game
