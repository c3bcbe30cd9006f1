#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/BlockPool.h"
#include "platform/Function.h"
#include "platform/Object.h"

namespace platform {

class Variant;
using VariantArray = std::vector<Variant>;
using VariantFunction = Function<Variant(const VariantArray&)>;

// String-keyed map that keeps insertion order, as the original's dynamic objects enumerate. The entries
// take their memory from the block pool: tweens make a small map each (their variables object). A small
// map is searched in order; past INDEXED_FROM entries a hash index of entry positions sits beside the
// entries, so a parsed document of many keys builds and looks up in constant time per key.
class VariantMap {
 public:
  using Entry = std::pair<std::string, Variant>;
  using Entries = std::vector<Entry, BlockAllocator<Entry>>;
  static constexpr std::size_t INDEXED_FROM = 16;

  VariantMap() = default;
  VariantMap(std::initializer_list<Entry> entries);

  bool has(std::string_view key) const;
  // The value, or undefined when absent.
  const Variant& get(std::string_view key) const;
  Variant& operator[](std::string_view key);
  void set(std::string_view key, Variant value);
  bool remove(std::string_view key);
  // Defined below Variant: the entries' type must be complete first.
  std::size_t size() const;
  bool empty() const;
  void reserve(std::size_t n);
  Entries::const_iterator begin() const;
  Entries::const_iterator end() const;

 private:
  static constexpr std::size_t NOT_FOUND = ~std::size_t(0);
  std::size_t find(std::string_view key) const;
  // Slot of `key` in the index: the one holding it, else the empty one where it would go.
  std::size_t slotOf(std::string_view key) const;
  void rebuildIndex();

  Entries mEntries;
  // Open addressing over a power-of-two table, at most half full: a slot holds an entry's position
  // plus one, 0 when empty. Empty while the map is small.
  std::vector<std::uint32_t> mIndex;
};

// A dynamic value of the original language: undefined, null, boolean, number, string, array, object,
// function or a reference to one of our objects. Arrays, objects and references are shared, as there.
class Variant {
 public:
  enum class Type { Undefined, Null, Boolean, Number, String, Array, Map, Function, Reference };

  Variant() = default;
  Variant(std::nullptr_t) : mType(Type::Null) {}
  Variant(bool b) : mType(Type::Boolean), mNumber(b ? 1 : 0) {}
  Variant(double n) : mType(Type::Number), mNumber(n) {}
  Variant(int n) : mType(Type::Number), mNumber(n) {}
  Variant(std::int64_t n) : mType(Type::Number), mNumber(static_cast<double>(n)) {}
  Variant(unsigned n) : mType(Type::Number), mNumber(n) {}
  Variant(const char* s) : mType(Type::String), mString(std::make_shared<const std::string>(s)) {}
  Variant(std::string s) : mType(Type::String), mString(std::make_shared<const std::string>(std::move(s))) {}
  Variant(VariantArray a) : mType(Type::Array), mArray(std::make_shared<VariantArray>(std::move(a))) {}
  Variant(std::shared_ptr<VariantArray> a) : mType(a ? Type::Array : Type::Null), mArray(std::move(a)) {}
  Variant(VariantMap m) : mType(Type::Map), mMap(std::make_shared<VariantMap>(std::move(m))) {}
  Variant(std::shared_ptr<VariantMap> m) : mType(m ? Type::Map : Type::Null), mMap(std::move(m)) {}
  Variant(VariantFunction f) : mType(f ? Type::Function : Type::Null), mFunction(std::move(f)) {}
  template <typename T, typename = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(std::shared_ptr<T> r) : mType(r ? Type::Reference : Type::Null), mReference(std::move(r)) {}

  static Variant undefined() { return Variant(); }
  static Variant array(std::initializer_list<Variant> items) { return Variant(VariantArray(items)); }

  Type type() const { return mType; }
  bool isUndefined() const { return mType == Type::Undefined; }
  bool isNull() const { return mType == Type::Null; }
  // Undefined or null: the original's `== null`.
  bool isNullish() const { return mType == Type::Undefined || mType == Type::Null; }
  bool isBoolean() const { return mType == Type::Boolean; }
  bool isNumber() const { return mType == Type::Number; }
  bool isString() const { return mType == Type::String; }
  bool isArray() const { return mType == Type::Array; }
  bool isMap() const { return mType == Type::Map; }
  bool isFunction() const { return mType == Type::Function; }
  bool isReference() const { return mType == Type::Reference; }

  // The original's conversions.
  double toNumber() const;
  bool toBoolean() const;
  std::string toString() const;

  // Typed access; empty/null results when the value has another type.
  const std::string& string() const;
  const std::shared_ptr<VariantArray>& arrayPtr() const { return mArray; }
  const std::shared_ptr<VariantMap>& mapPtr() const { return mMap; }
  const VariantFunction& function() const { return mFunction; }
  const std::shared_ptr<Object>& reference() const { return mReference; }
  template <typename T>
  std::shared_ptr<T> as() const { return std::dynamic_pointer_cast<T>(mReference); }

  // Calls a function value; undefined when the value is no function.
  Variant call(const VariantArray& args = {}) const;

  // Strict equality (===): same type and value; shared kinds compare by identity.
  bool strictEquals(const Variant& o) const;
  bool operator==(const Variant& o) const { return strictEquals(o); }

 private:
  Type mType = Type::Undefined;
  double mNumber = 0;
  std::shared_ptr<const std::string> mString;
  std::shared_ptr<VariantArray> mArray;
  std::shared_ptr<VariantMap> mMap;
  VariantFunction mFunction;
  std::shared_ptr<Object> mReference;
};

inline std::size_t VariantMap::size() const { return mEntries.size(); }
inline bool VariantMap::empty() const { return mEntries.empty(); }
inline VariantMap::Entries::const_iterator VariantMap::begin() const { return mEntries.begin(); }
inline VariantMap::Entries::const_iterator VariantMap::end() const { return mEntries.end(); }

// Number to string as the original prints numbers: "1", "0.5", "1e+21", "NaN", "-Infinity".
std::string numberToString(double n);
// String to number as the original converts: trimmed, "" is 0, hex "0x..", otherwise NaN on junk.
double stringToNumber(const std::string& s);

}  // namespace platform
