#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/animation/Ease.h"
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

  // Callbacks: a plain function, or a callable with its parameters (keep the callable to compare it
  // later, e.g. for `killDelayedCallsTo`).
  Vars& onStart(std::function<void()> fn);
  Vars& onStart(const Callback& fn, const platform::Variant& params = nullptr);
  Vars& onUpdate(std::function<void()> fn);
  Vars& onUpdate(const Callback& fn, const platform::Variant& params = nullptr);
  Vars& onComplete(std::function<void()> fn);
  Vars& onComplete(const Callback& fn, const platform::Variant& params = nullptr);
  Vars& onReverseComplete(std::function<void()> fn);
  Vars& onReverseComplete(const Callback& fn, const platform::Variant& params = nullptr);

  const VarsPtr& map() const { return mMap; }
  operator VarsPtr() const { return mMap; }

  // Wraps a plain function as a callable of the library (a new identity each time).
  static Callback callback(std::function<void()> fn);

 private:
  Vars& setCallback(const std::string& key, const Callback& fn, const platform::Variant& params);

  VarsPtr mMap;
};

}  // namespace engine::motion
