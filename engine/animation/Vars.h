#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/animation/Ease.h"
#include "engine/animation/VarKeys.h"
#include "platform/Variant.h"

namespace engine::motion {

// Typed builder of a variables object: end values by property name plus the keys the library reads.
//   Motion::to(sprite, 0.3, Vars().set("x", 10).ease(Back::easeOut).onComplete([] { ... }));
// The map is shared: the library writes its own keys into it, and a caller holding the same map sees
// them.
class Vars {
 public:
  using VarsPtr = std::shared_ptr<platform::VariantMap>;
  using Callback = platform::VariantFunction;
  // A plain function: a callable taking nothing.
  template <typename F>
  using IfPlain = std::enable_if_t<std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, Callback>>;

  Vars();

  // Any key: an end value (a number, or "+=n"/"-=n" for a change) or a reserved key.
  Vars& set(const std::string& key, const platform::Variant& value);
  Vars& ease(const std::shared_ptr<Ease>& ease);
  Vars& easeParams(const platform::VariantArray& params);
  Vars& delay(double seconds);
  // "none", "all", "auto", "concurrent", "allOnStart" or "preexisting".
  Vars& overwrite(const std::string& mode);
  Vars& useFrames(bool value = true);
  Vars& immediateRender(bool value = true);
  Vars& paused(bool value = true);
  Vars& reversed(bool value = true);
  Vars& data(const platform::Variant& value);
  Vars& startAt(const Vars& values);

  // Callbacks: a plain function (any callable taking nothing), or a callable of the library with its
  // parameters (keep the callable to compare it later, e.g. for `killDelayedCallsTo`).
  template <typename F, typename = IfPlain<F>>
  Vars& onStart(F fn) {
    return setCallback(VarKeys::onStart, callback(std::move(fn)), nullptr);
  }
  Vars& onStart(const Callback& fn, const platform::Variant& params = nullptr);
  template <typename F, typename = IfPlain<F>>
  Vars& onUpdate(F fn) {
    return setCallback(VarKeys::onUpdate, callback(std::move(fn)), nullptr);
  }
  Vars& onUpdate(const Callback& fn, const platform::Variant& params = nullptr);
  template <typename F, typename = IfPlain<F>>
  Vars& onComplete(F fn) {
    return setCallback(VarKeys::onComplete, callback(std::move(fn)), nullptr);
  }
  Vars& onComplete(const Callback& fn, const platform::Variant& params = nullptr);
  template <typename F, typename = IfPlain<F>>
  Vars& onReverseComplete(F fn) {
    return setCallback(VarKeys::onReverseComplete, callback(std::move(fn)), nullptr);
  }
  Vars& onReverseComplete(const Callback& fn, const platform::Variant& params = nullptr);

  const VarsPtr& map() const { return mMap; }
  operator VarsPtr() const { return mMap; }

  // Wraps a plain function as a callable of the library (a new identity each time). The function is
  // kept in the callable's own block, not behind a second wrapper.
  template <typename F, typename = IfPlain<F>>
  static Callback callback(F fn) {
    return Callback([fn = std::move(fn)](const platform::VariantArray&) mutable -> platform::Variant {
      fn();
      return platform::Variant();
    });
  }

 private:

  Vars& setCallback(const std::string& key, const Callback& fn, const platform::Variant& params);

  VarsPtr mMap;
};

}  // namespace engine::motion
