#pragma once
#include <cstdint>
#include <string>

#include "engine/animation/TargetProperty.h"
#include "platform/Variant.h"

namespace engine::motion {

// One tweened property of a tween: start and change, written each render as s + c * ratio. Records
// form a doubly linked list headed by the tween.
class PropTween final {
 public:
  // Binds to the target's property; `next` becomes the record after this one.
  PropTween(const platform::Variant& target, const std::string& property, double start, double change,
            const std::string& name, bool isPlugin, PropTween* next = nullptr, std::int32_t priority = 0);

  void write(double value) const;

  // Records come and go with every tween: their memory is kept for the next ones.
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;

  platform::Variant t;
  std::string p;
  double s;
  double c;
  bool f = false;  // a method: called with the value instead of assigned
  std::string n;
  bool pg;
  std::int32_t pr;
  bool r = false;
  PropTween* _next = nullptr;
  PropTween* _prev = nullptr;
  // Index of the target in a multi-target tween.
  std::size_t targetIndex = 0;
  engine::animation::TargetProperty access;

 private:
  // The argument list of a method property, reused by every write.
  mutable platform::VariantArray mArgument;
};

}  // namespace engine::motion
