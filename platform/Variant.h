#pragma once
#include <cstdint>
#include <initializer_list>
#include <iterator>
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
// entries, so a parsed document of many keys builds and looks up in constant time per key. The index
// hashes with a key drawn at random for each process, so keys chosen in advance cannot crowd one part
// of it; the order of the entries never depends on that key.
class VariantMap {
 public:
  using Entry = std::pair<std::string, Variant>;
  using Entries = std::vector<Entry, BlockAllocator<Entry>>;
  class const_iterator;
  static constexpr std::size_t INDEXED_FROM = 16;

  VariantMap() = default;
  VariantMap(std::initializer_list<Entry> entries);
  VariantMap(const VariantMap& o);
  VariantMap& operator=(const VariantMap& o);
  VariantMap(VariantMap&&) noexcept = default;
  VariantMap& operator=(VariantMap&&) = default;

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
  const_iterator begin() const;
  const_iterator end() const;

  // The most index slots a lookup of a present key visits (0 while there is no index): how well the
  // keys spread over the index.
  std::size_t longestProbe() const;
  // Entries this thread has placed in indexes while building them whole: the work that grows with a
  // map's size rather than with the change made.
  static std::size_t reindexedEntries();

 private:
  static constexpr std::size_t NOT_FOUND = ~std::size_t(0);
  // An index slot whose entry was removed: lookups walk past it.
  static constexpr std::uint32_t REMOVED = ~std::uint32_t(0);
  std::size_t find(std::string_view key) const;
  // Slot of `key` in the index: the one holding it, else the empty one where it would go.
  std::size_t slotOf(std::string_view key) const;
  std::size_t homeSlot(std::string_view key) const;
  void rebuildIndex();
  void dropRemovedEntries();

  Entries mEntries;
  // Open addressing over a power-of-two table, at most half full: a slot holds an entry's position
  // plus one, 0 when empty. Empty while the map is small.
  std::vector<std::uint32_t> mIndex;
  // An indexed map's removed entries stay in place, marked, so a removal moves no other entry; they
  // are dropped together once they make up half the entries. Null while none is marked: a map that
  // never loses a key pays one pointer for it.
  struct Removals {
    std::vector<bool> marks;
    std::size_t count = 0;
  };
  bool isRemoved(std::size_t at) const { return mRemoved && mRemoved->marks[at]; }
  std::unique_ptr<Removals> mRemoved;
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

// Walks the entries in order, stepping over removed ones.
class VariantMap::const_iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = Entry;
  using difference_type = std::ptrdiff_t;
  using pointer = const Entry*;
  using reference = const Entry&;

  const_iterator() = default;
  reference operator*() const { return mMap->mEntries[mAt]; }
  pointer operator->() const { return &mMap->mEntries[mAt]; }
  const_iterator& operator++() {
    ++mAt;
    skipRemoved();
    return *this;
  }
  const_iterator operator++(int) {
    const_iterator before = *this;
    ++*this;
    return before;
  }
  const_iterator& operator--() {
    do --mAt;
    while (mMap->isRemoved(mAt));
    return *this;
  }
  const_iterator operator--(int) {
    const_iterator before = *this;
    --*this;
    return before;
  }
  // `n` entries on (back when negative): one step while no entry is removed, else entry by entry.
  const_iterator operator+(difference_type n) const {
    const_iterator moved = *this;
    if (!mMap->mRemoved) {
      moved.mAt += std::size_t(n);
      return moved;
    }
    for (; n > 0; --n) ++moved;
    for (; n < 0; ++n) --moved;
    return moved;
  }
  bool operator==(const const_iterator& o) const { return mAt == o.mAt && mMap == o.mMap; }
  bool operator!=(const const_iterator& o) const { return !(*this == o); }

 private:
  friend class VariantMap;
  const_iterator(const VariantMap* map, std::size_t at) : mMap(map), mAt(at) { skipRemoved(); }
  void skipRemoved() {
    while (mAt < mMap->mEntries.size() && mMap->isRemoved(mAt)) ++mAt;
  }

  const VariantMap* mMap = nullptr;
  std::size_t mAt = 0;
};

inline std::size_t VariantMap::size() const { return mEntries.size() - (mRemoved ? mRemoved->count : 0); }
inline bool VariantMap::empty() const { return size() == 0; }
inline VariantMap::const_iterator VariantMap::begin() const { return const_iterator(this, 0); }
inline VariantMap::const_iterator VariantMap::end() const { return const_iterator(this, mEntries.size()); }

// Number to string as the original prints numbers: "1", "0.5", "1e+21", "NaN", "-Infinity".
std::string numberToString(double n);
// String to number as the original converts: trimmed, "" is 0, hex "0x..", otherwise NaN on junk.
double stringToNumber(const std::string& s);

}  // namespace platform
