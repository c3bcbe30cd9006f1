#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/scene/EventListener.h"
#include "platform/Variant.h"

namespace engine::animation {

class Tween;

// The engine's animation clock: advances every animatable it holds by the same step, in order of
// addition. Removal only empties a slot (squeezed out by the next step), so animatables may add and
// remove others, themselves included, while they are advanced. Tweens and delayed calls made by the
// shortcuts come from pools and go back when they finish.
class Juggler : public IAnimatable {
 public:
  using Callback = platform::VariantFunction;
  using Args = std::shared_ptr<platform::VariantArray>;

  Juggler();
  ~Juggler() override;
  Juggler(const Juggler&) = delete;
  Juggler& operator=(const Juggler&) = delete;

  virtual void add(const std::shared_ptr<IAnimatable>& object);
  virtual bool contains(const IAnimatable* object) const;
  virtual void remove(IAnimatable* object);
  // Removes every tween whose target is `target`.
  virtual void removeTweens(const platform::Variant& target);
  virtual bool containsTweens(const platform::Variant& target) const;
  // Empties every slot without dispatching or pooling anything.
  virtual void purge();
  // Null (and nothing added) for a null callable.
  virtual std::shared_ptr<IAnimatable> delayCall(const Callback& call, double delay, Args args = nullptr);
  // `repeatCount` 0 repeats for ever.
  virtual std::shared_ptr<IAnimatable> repeatCall(const Callback& call, double interval, std::int32_t repeatCount = 0,
                                                 Args args = nullptr);
  // A pooled linear tween; each entry of `properties` is a property of the tween ("delay",
  // "transition", "onComplete" ...) or an end value of a property of the target.
  virtual std::shared_ptr<Tween> tween(const platform::Variant& target, double time,
                                       const platform::VariantMap& properties);
  void advanceTime(double time) override;
  double elapsedTime() const { return mElapsedTime; }

 protected:
  const std::vector<std::shared_ptr<IAnimatable>>& objects() const { return mObjects; }
  virtual void onRemove(events::Event& event);
  virtual void onPooledTweenComplete(events::Event& event);
  virtual void onPooledDelayedCallComplete(events::Event& event);

 private:
  // Slot of each object, so that add, contains and remove need no search of the list.
  class SlotIndex {
   public:
    std::int64_t find(const IAnimatable* object) const;
    void set(const IAnimatable* object, std::size_t slot);
    void erase(const IAnimatable* object);
    void clear();

   private:
    struct Entry {
      const IAnimatable* key = nullptr;
      std::size_t slot = 0;
    };
    std::size_t home(const IAnimatable* key) const;
    void grow();
    std::vector<Entry> mEntries;
    std::size_t mCount = 0;
  };

  void unregister(IAnimatable* object);

  // Pooled tweens and delayed calls keep their pooling listener after leaving this juggler (a
  // removed one may be added elsewhere); the listener reaches the juggler only while it is alive.
  template <typename M>
  events::EventListener whileAlive(M method);

  std::shared_ptr<Juggler*> mAlive;
  std::vector<std::shared_ptr<IAnimatable>> mObjects;
  SlotIndex mSlots;
  double mElapsedTime = 0;
  events::EventListener mOnRemove;
  events::EventListener mOnPooledTweenComplete;
  events::EventListener mOnPooledDelayedCallComplete;
};

}  // namespace engine::animation
