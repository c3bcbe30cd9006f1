/*
 * Resolves a named numeric property on either an object's property table or a variant map, and
 * keeps the resolved pointers so that later get, set and call reach it directly. bind always
 * clears the previous binding first. A table binding sets mObject and mProperty; a map binding
 * sets mMap and mName.
 */
#include "engine/animation/TargetProperty.h"

#include <cmath>

namespace engine::animation {

using platform::Variant;

bool TargetProperty::exists(const Variant& target, std::string_view name) {
  if (target.isReference()) {
    const platform::PropertyTable* table = target.reference()->propertyTable();
    return table && table->has(name);
  }
  if (target.isMap()) return target.mapPtr()->has(std::string(name));
  return false;
}

bool TargetProperty::bind(const Variant& target, const std::string& name) {
  // Clearing first means a failed bind leaves nothing bound, not the previous target.
  unbind();
  if (target.isReference()) {
    const platform::PropertyTable* table = target.reference()->propertyTable();
    const platform::PropertyTable::Property* p = table ? table->find(name) : nullptr;
    if (!p) return false;
    mObject = target.reference().get();
    mProperty = p;
    return true;
  }
  if (target.isMap()) {
    mMap = target.mapPtr().get();
    mName = name;
    return true;
  }
  return false;
}

void TargetProperty::unbind() {
  mObject = nullptr;
  mProperty = nullptr;
  mMap = nullptr;
}

double TargetProperty::get() const {
  // A table binding is checked first; bind never sets both kinds at once.
  if (mProperty) return mProperty->get(*mObject);
  if (mMap) return mMap->get(mName).toNumber();
  return NAN;
}

void TargetProperty::set(double value) const {
  if (mProperty) {
    // A table property without a setter ignores writes.
    if (mProperty->set) mProperty->set(*mObject, value);
  } else if (mMap) {
    (*mMap)[mName] = value;
  }
}

// Only a map entry can be a method; table properties never are.
bool TargetProperty::isMethod() const { return mMap && mMap->get(mName).isFunction(); }

Variant TargetProperty::call(const platform::VariantArray& args) const {
  if (!mMap) return Variant();
  Variant fn = mMap->get(mName);  // the call may change the map
  return fn.call(args);
}

}  // namespace engine::animation
