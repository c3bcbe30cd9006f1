/*
 * Keeps the juggler's animatables in a vector in order of addition, plus a hash index from each
 * one to its slot. add appends and listens for removeFromJuggler; remove and the removal handlers
 * only null a slot, and advanceTime steps every object present when it starts, then compacts the
 * vector and updates the index. The shortcuts take objects from pools and attach a listener that
 * returns them when they finish.
 */
#include "engine/animation/Juggler.h"

#include <cmath>

#include "engine/animation/DelayedCall.h"
#include "engine/animation/TargetProperty.h"
#include "engine/animation/Tween.h"
#include "engine/scene/Event.h"
#include "platform/Errors.h"

namespace engine::animation {

using events::Event;
using events::EventDispatcher;
using platform::Variant;

// Slot index: open addressing with linear probing; it grows (allocating) only past half full.

std::size_t Juggler::SlotIndex::home(const IAnimatable* key) const {
  // Mixes the pointer bits, then masks to the table size, which grow keeps a power of two (64,
  // 128, ...).
  auto h = reinterpret_cast<std::uintptr_t>(key);
  h ^= h >> 17;
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 7) & (mEntries.size() - 1);
}

std::int64_t Juggler::SlotIndex::find(const IAnimatable* object) const {
  if (mEntries.empty() || !object) return -1;
  // The probe always ends, since set keeps at least half of the entries empty.
  for (std::size_t i = home(object);; i = (i + 1) & (mEntries.size() - 1)) {
    if (mEntries[i].key == object) return static_cast<std::int64_t>(mEntries[i].slot);
    if (!mEntries[i].key) return -1;
  }
}

void Juggler::SlotIndex::set(const IAnimatable* object, std::size_t slot) {
  // Grows before the count would pass half the table; the first insertion creates the 64-entry
  // table.
  if ((mCount + 1) * 2 > mEntries.size()) grow();
  for (std::size_t i = home(object);; i = (i + 1) & (mEntries.size() - 1)) {
    if (mEntries[i].key == object) {
      mEntries[i].slot = slot;
      return;
    }
    if (!mEntries[i].key) {
      mEntries[i] = {object, slot};
      ++mCount;
      return;
    }
  }
}

void Juggler::SlotIndex::erase(const IAnimatable* object) {
  if (mEntries.empty()) return;
  std::size_t mask = mEntries.size() - 1;
  std::size_t i = home(object);
  while (mEntries[i].key != object) {
    if (!mEntries[i].key) return;
    i = (i + 1) & mask;
  }
  // Backward shift: pull later members of the probe run into the gap, so lookups need no markers.
  std::size_t gap = i;
  for (std::size_t j = (gap + 1) & mask; mEntries[j].key; j = (j + 1) & mask) {
    std::size_t h = home(mEntries[j].key);
    // An entry may fill the gap only if its home lies cyclically outside (gap, j]. Size 64, gap
    // 10, j 12: home 11 stays, home 9 moves. Wrapped, gap 63, j 1: home 62 moves, home 0 stays.
    bool movable = (j > gap) ? (h <= gap || h > j) : (h <= gap && h > j);
    if (movable) {
      mEntries[gap] = mEntries[j];
      gap = j;
    }
  }
  mEntries[gap] = Entry{};
  --mCount;
}

void Juggler::SlotIndex::clear() {
  for (auto& e : mEntries) e = Entry{};
  mCount = 0;
}

void Juggler::SlotIndex::grow() {
  std::vector<Entry> old = std::move(mEntries);
  mEntries.assign(old.empty() ? 64 : old.size() * 2, Entry{});
  // Every live entry is reinserted by its home in the larger table; the old entries fill at most a
  // quarter of it, so set cannot grow again here.
  mCount = 0;
  for (const Entry& e : old)
    if (e.key) set(e.key, e.slot);
}

// Juggler.

template <typename M>
events::EventListener Juggler::whileAlive(M method) {
  // The weak pointer expires when the juggler releases mAlive on destruction, so a late event then
  // does nothing.
  std::weak_ptr<Juggler*> alive = mAlive;
  // Gives the wrapped listener the key of the plain member listener for this method.
  return events::EventListener::withKey(events::EventListener::member(this, method).key(),
                                        [alive, method](Event& event) {
                                          if (std::shared_ptr<Juggler*> juggler = alive.lock()) ((*juggler)->*method)(event);
                                        });
}

// mAlive is declared before the listeners, so it is already set when whileAlive copies it.
Juggler::Juggler()
    : mAlive(std::make_shared<Juggler*>(this)),
      mOnRemove(events::EventListener::member(this, &Juggler::onRemove)),
      mOnPooledTweenComplete(whileAlive(&Juggler::onPooledTweenComplete)),
      mOnPooledDelayedCallComplete(whileAlive(&Juggler::onPooledDelayedCallComplete)) {}

// Only mOnRemove is detached here; the pooling listeners stay on the objects and are guarded by
// mAlive.
Juggler::~Juggler() {
  // Members outliving the juggler must not call back into it.
  for (auto& object : mObjects)
    if (object) unregister(object.get());
}

void Juggler::unregister(IAnimatable* object) {
  if (auto* d = dynamic_cast<EventDispatcher*>(object)) d->removeEventListener(Event::REMOVE_FROM_JUGGLER, mOnRemove);
}

void Juggler::add(const std::shared_ptr<IAnimatable>& object) {
  // Null and already held objects are ignored; a new one gets the slot at the end of the vector.
  if (!object || mSlots.find(object.get()) >= 0) return;
  mSlots.set(object.get(), mObjects.size());
  mObjects.push_back(object);
  if (auto* d = dynamic_cast<EventDispatcher*>(object.get())) d->addEventListener(Event::REMOVE_FROM_JUGGLER, mOnRemove);
}

bool Juggler::contains(const IAnimatable* object) const { return mSlots.find(object) >= 0; }

void Juggler::remove(IAnimatable* object) {
  if (!object) return;
  unregister(object);
  std::int64_t slot = mSlots.find(object);
  if (slot < 0) return;
  mSlots.erase(object);
  // The slot stays null until the next advanceTime closes the gap; the vector's size does not
  // change here.
  mObjects[static_cast<std::size_t>(slot)] = nullptr;
}

void Juggler::removeTweens(const Variant& target) {
  if (target.isNullish()) return;
  // Matching tweens are dropped as remove drops them, without being returned to a pool.
  for (std::size_t i = mObjects.size(); i-- > 0;) {
    auto* tween = dynamic_cast<Tween*>(mObjects[i].get());
    if (tween && tween->target() == target) {
      tween->removeEventListener(Event::REMOVE_FROM_JUGGLER, mOnRemove);
      mSlots.erase(tween);
      mObjects[i] = nullptr;
    }
  }
}

bool Juggler::containsTweens(const Variant& target) const {
  if (target.isNullish()) return false;
  for (std::size_t i = mObjects.size(); i-- > 0;) {
    auto* tween = dynamic_cast<Tween*>(mObjects[i].get());
    if (tween && tween->target() == target) return true;
  }
  return false;
}

void Juggler::purge() {
  // No event fires and pooled objects are not returned; the nulls are squeezed out by the next
  // advanceTime.
  for (std::size_t i = mObjects.size(); i-- > 0;) {
    if (mObjects[i]) unregister(mObjects[i].get());
    mObjects[i] = nullptr;
  }
  mSlots.clear();
}

std::shared_ptr<IAnimatable> Juggler::delayCall(const Callback& call, double delay, Args args) {
  if (!call) return nullptr;
  std::shared_ptr<DelayedCall> delayedCall = DelayedCall::fromPool(call, delay, std::move(args));
  delayedCall->addEventListener(Event::REMOVE_FROM_JUGGLER, mOnPooledDelayedCallComplete);
  add(delayedCall);
  return delayedCall;
}

std::shared_ptr<IAnimatable> Juggler::repeatCall(const Callback& call, double interval, std::int32_t repeatCount,
                                                 Args args) {
  if (!call) return nullptr;
  std::shared_ptr<DelayedCall> delayedCall = DelayedCall::fromPool(call, interval, std::move(args));
  delayedCall->setRepeatCount(repeatCount);
  delayedCall->addEventListener(Event::REMOVE_FROM_JUGGLER, mOnPooledDelayedCallComplete);
  add(delayedCall);
  return delayedCall;
}

std::shared_ptr<Tween> Juggler::tween(const Variant& target, double time, const platform::VariantMap& properties) {
  std::shared_ptr<Tween> tween = Tween::fromPool(target, time, Tween::linearName());
  for (const auto& [name, value] : properties) {
    // Names the tween itself accepts are consumed here; any other must be a property of the
    // target, or the call throws.
    if (tween->setProperty(name, value)) continue;
    if (!TargetProperty::exists(target, name)) throw platform::ArgumentError("Invalid property: " + name);
    // Only numbers are end values; anything else (a numeric string included) counts as 0.
    double end = value.isNumber() ? value.toNumber() : 0;
    tween->animate(name, std::isnan(end) ? 0 : end);
  }
  tween->addEventListener(Event::REMOVE_FROM_JUGGLER, mOnPooledTweenComplete);
  add(tween);
  return tween;
}

void Juggler::advanceTime(double time) {
  // Only the objects present now are stepped; ones appended during the walk wait for the next
  // step.
  std::size_t numObjects = mObjects.size();
  std::size_t currentIndex = 0;
  mElapsedTime += time;
  if (numObjects == 0) return;

  // Removal only empties slots; the walk closes the gaps as it goes.
  for (std::size_t i = 0; i < numObjects; ++i) {
    std::shared_ptr<IAnimatable> object = mObjects[i];  // alive through its own step
    if (!object) continue;
    // Each live object moves down to the first free slot and its index entry follows: [A, null, B]
    // leaves A at 0 and moves B to 1.
    if (currentIndex != i) {
      mObjects[currentIndex] = object;
      mObjects[i] = nullptr;
      mSlots.set(object.get(), currentIndex);
    }
    object->advanceTime(time);
    ++currentIndex;
  }

  if (currentIndex != numObjects) {
    // Example: [A, null, B] with C appended by B gives currentIndex 2 and one added object; C
    // moves to slot 2 and the vector shrinks to 3.
    std::size_t numAdded = mObjects.size() - numObjects;  // appended during the walk
    for (std::size_t i = 0; i < numAdded; ++i) {
      std::shared_ptr<IAnimatable>& moved = mObjects[currentIndex + i];
      moved = std::move(mObjects[numObjects + i]);
      if (moved) mSlots.set(moved.get(), currentIndex + i);
    }
    mObjects.resize(currentIndex + numAdded);
  }
}

void Juggler::onRemove(Event& event) {
  auto* object = dynamic_cast<IAnimatable*>(event.target());
  remove(object);
  auto* tween = dynamic_cast<Tween*>(object);
  // A completed tween with a follow-up hands its place to that follow-up.
  if (tween && tween->isComplete() && tween->nextTween()) add(tween->nextTween());
}

void Juggler::onPooledTweenComplete(Event& event) {
  auto tween = event.target() ? event.target()->sharedAs<Tween>() : nullptr;
  if (!tween) return;
  // The follow-up is handed over before pooling clears it (the pool keeps no references).
  std::shared_ptr<Tween> next = tween->isComplete() ? tween->nextTween() : nullptr;
  Tween::toPool(tween);
  if (next) add(next);
}

void Juggler::onPooledDelayedCallComplete(Event& event) {
  auto delayedCall = event.target() ? event.target()->sharedAs<DelayedCall>() : nullptr;
  // Returns the finished delayed call to the pool, which clears its callable, arguments and
  // listeners.
  if (delayedCall) DelayedCall::toPool(delayedCall);
}

}  // namespace engine::animation
