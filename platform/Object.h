#pragma once
#include <string>

namespace platform {

// Root of the classes that a dynamic value can refer to (display objects, eases, tweens ...).
class Object {
 public:
  virtual ~Object() = default;
  // Qualified class name, as the original's run-time type lookups see it ("engine.display::Sprite").
  virtual std::string className() const { return "Object"; }
};

}  // namespace platform
