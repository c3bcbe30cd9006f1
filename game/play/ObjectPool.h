#pragma once
#include <memory>
#include <vector>

#include "engine/gpu/DrawPreparation.h"

namespace game {

// Game objects of one kind that a run makes over and over (falls, stars). An object is handed out
// again only when it is dead and nothing but the pool holds it: its screen has dropped it and no tween
// or list still refers to it, so nothing of its former use can reach it. The caller resets it.
template <typename T>
class ObjectPool {
 public:
  // A free object, or null when all are in use.
  std::shared_ptr<T> takeFree() const {
    return takeFree([](const T&) { return true; });
  }
  // A free object that `fits` accepts (one made for the same use), or null.
  template <typename Fits>
  std::shared_ptr<T> takeFree(Fits fits) const {
    for (const auto& object : mObjects)
      if (object.use_count() == 1 && object->isDead() && fits(*object)) return object;
    return nullptr;
  }
  // `count` spares from `make(i)`, made before a run's first frame: dead until taken, ready to draw.
  template <typename Make>
  void reserve(std::size_t count, Make make) {
    mObjects.reserve(mObjects.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<T> object = make(i);
      engine::core::DrawPreparation::prepare(*object);
      object->killObject();
      mObjects.push_back(std::move(object));
    }
  }
  const std::shared_ptr<T>& add(std::shared_ptr<T> object) {
    mObjects.push_back(std::move(object));
    return mObjects.back();
  }
  std::size_t size() const { return mObjects.size(); }

 private:
  std::vector<std::shared_ptr<T>> mObjects;
};

}  // namespace game
