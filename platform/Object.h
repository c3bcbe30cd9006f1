#pragma once
#include <string>

namespace platform {

class PropertyTable;

// Root of the classes that a dynamic value can refer to (display objects, eases, tweens ...).
class Object {
 public:
  virtual ~Object() = default;
  // Qualified class name, as the original's run-time type lookups see it ("engine.display::Sprite").
  virtual std::string className() const { return "Object"; }
  // Numeric properties published by name (for tweens); null when the class publishes none.
  virtual const PropertyTable* propertyTable() const { return nullptr; }
};

}  // namespace platform
