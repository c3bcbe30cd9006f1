#pragma once
#include <string>
#include <string_view>

#include "platform/PropertyTable.h"
#include "platform/Variant.h"

namespace engine::animation {

// One numeric property of a tween target, found by name once and then read and written directly.
// Targets are our objects (through their published property table) or dynamic maps. The target must
// outlive the binding; tweens guarantee that by holding it.
class TargetProperty {
 public:
  // Whether the target publishes a property of that name (a dynamic map: holds the key).
  static bool exists(const platform::Variant& target, std::string_view name);

  // Binds to the property; false when the target has none of that name (a dynamic map always binds).
  bool bind(const platform::Variant& target, const std::string& name);
  bool bound() const { return mProperty != nullptr || mMap != nullptr; }
  void unbind();

  // The value as a number (NaN when it is none).
  double get() const;
  void set(double value) const;
  // A dynamic map entry holding a function: the tween calls it instead of assigning.
  bool isMethod() const;
  platform::Variant call(const platform::VariantArray& args) const;

 private:
  platform::Object* mObject = nullptr;
  const platform::PropertyTable::Property* mProperty = nullptr;
  platform::VariantMap* mMap = nullptr;
  std::string mName;
};

}  // namespace engine::animation
