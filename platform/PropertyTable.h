#pragma once
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace platform {

// Numeric properties that a class publishes by name, so that tweens can read and write them without
// reflection. A class's table may extend its base class's table; lookups search the own entries first.
class PropertyTable {
 public:
  using Getter = std::function<double(const Object&)>;
  using Setter = std::function<void(Object&, double)>;

  struct Property {
    std::string name;
    Getter get;
    Setter set;
  };

  PropertyTable() = default;
  explicit PropertyTable(const PropertyTable* base) : mBase(base) {}

  // Adds (or replaces) a property of objects of class T. Objects of another class are left alone and
  // read as NaN, so that a table used with the wrong object never touches foreign memory.
  template <typename T>
  PropertyTable& add(std::string name, double (T::*getter)() const, void (T::*setter)(double)) {
    Getter get = [getter](const Object& o) -> double {
      auto* t = dynamic_cast<const T*>(&o);
      return t ? (t->*getter)() : std::numeric_limits<double>::quiet_NaN();
    };
    Setter set = [setter](Object& o, double v) {
      if (auto* t = dynamic_cast<T*>(&o)) (t->*setter)(v);
    };
    return add(std::move(name), std::move(get), std::move(set));
  }

  PropertyTable& add(std::string name, Getter get, Setter set) {
    for (auto& p : mOwn) {
      if (p.name == name) {
        p.get = std::move(get);
        p.set = std::move(set);
        return *this;
      }
    }
    mOwn.push_back({std::move(name), std::move(get), std::move(set)});
    return *this;
  }

  // The property of that name, or null when neither this table nor a base table has it.
  const Property* find(std::string_view name) const {
    for (const PropertyTable* t = this; t; t = t->mBase) {
      for (const auto& p : t->mOwn)
        if (p.name == name) return &p;
    }
    return nullptr;
  }

  bool has(std::string_view name) const { return find(name) != nullptr; }
  const PropertyTable* base() const { return mBase; }
  // Own entries only, in the order they were added.
  const std::vector<Property>& ownProperties() const { return mOwn; }

 private:
  const PropertyTable* mBase = nullptr;
  std::vector<Property> mOwn;
};

}  // namespace platform
