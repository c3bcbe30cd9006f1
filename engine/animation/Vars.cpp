/*
 * Builds a variables map one key at a time, with each setter returning the builder so calls can be
 * chained. Typed setters store their value under the matching VarKeys key. Callback setters store
 * the callable and, when parameters are given, a second entry under the key plus "Params". The map
 * sits behind a shared pointer, so every holder of that pointer sees every write.
 */
#include "engine/animation/Vars.h"

#include "engine/animation/BlockPool.h"
#include "engine/animation/VarKeys.h"

namespace engine::motion {

using platform::Variant;

// The map is made through allocate_shared with BlockAllocator, so the map and its shared-pointer
// control block come from one allocation of that allocator.
Vars::Vars() : mMap(std::allocate_shared<platform::VariantMap>(BlockAllocator<platform::VariantMap>())) {
  // Room for the usual few keys at once rather than a growth step per key.
  mMap->reserve(4);
}

// All typed setters below route through here; returning *this lets calls chain, as in
// Vars().delay(1).paused().
Vars& Vars::set(const std::string& key, const Variant& value) {
  mMap->set(key, value);
  return *this;
}

Vars& Vars::ease(const std::shared_ptr<Ease>& ease) { return set(VarKeys::ease, Variant(ease)); }
Vars& Vars::easeParams(const platform::VariantArray& params) { return set(VarKeys::easeParams, Variant(params)); }
Vars& Vars::delay(double seconds) { return set(VarKeys::delay, seconds); }
Vars& Vars::overwrite(const std::string& mode) { return set(VarKeys::overwrite, mode); }
Vars& Vars::useFrames(bool value) { return set(VarKeys::useFrames, value); }
Vars& Vars::immediateRender(bool value) { return set(VarKeys::immediateRender, value); }
Vars& Vars::paused(bool value) { return set(VarKeys::paused, value); }
Vars& Vars::reversed(bool value) { return set(VarKeys::reversed, value); }
Vars& Vars::data(const Variant& value) { return set(VarKeys::data, value); }
// Stores the other builder's map pointer under "startAt", so the nested map is a value of this
// one.
Vars& Vars::startAt(const Vars& values) { return set(VarKeys::startAt, Variant(values.map())); }

// With null or undefined params, only the callable is written and any "Params" entry from an
// earlier call stays in the map; e.g. onStart(fn, args) writes "onStart" and "onStartParams".
Vars& Vars::setCallback(const std::string& key, const Callback& fn, const Variant& params) {
  mMap->set(key, fn);
  if (!params.isNullish()) mMap->set(key + "Params", params);
  return *this;
}

Vars& Vars::onStart(const Callback& fn, const Variant& params) { return setCallback(VarKeys::onStart, fn, params); }
Vars& Vars::onUpdate(const Callback& fn, const Variant& params) { return setCallback(VarKeys::onUpdate, fn, params); }
Vars& Vars::onComplete(const Callback& fn, const Variant& params) { return setCallback(VarKeys::onComplete, fn, params); }
Vars& Vars::onReverseComplete(const Callback& fn, const Variant& params) {
  return setCallback(VarKeys::onReverseComplete, fn, params);
}

}  // namespace engine::motion
