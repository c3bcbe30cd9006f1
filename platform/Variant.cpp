/*
 * Implements VariantMap's storage and Variant's conversions. Entries stay in insertion order in
 * mEntries. Once a map holds INDEXED_FROM entries, mIndex places each entry's position at a slot
 * found by a keyed SipHash-1-3 of its key, probed linearly. A removal marks the entry instead of
 * moving the others, until rebuildIndex compacts and rehashes them all. Every lookup, insert and
 * removal checks whether the index exists and otherwise scans the entries in order; numberToString
 * and stringToNumber give the number text rules that toString and toNumber use.
 */
#include "platform/Variant.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string_view>

#include "platform/SipHash.h"

namespace platform {

namespace {

struct HashKey {
  std::uint64_t k0, k1;
};

HashKey drawHashKey() {
  try {
    std::random_device random;
    // Each draw yields an unsigned int, so two draws fill one 64-bit word.
    auto word = [&random] { return (std::uint64_t(random()) << 32) ^ random(); };
    return {word(), word()};
  } catch (const std::exception&) {
    // No entropy source: the clock and where this process was loaded still differ between runs.
    const auto now = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return {now ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(&drawHashKey)), now * 0x9E3779B97F4A7C15ull};
  }
}

// SipHash-1-3 over the key's bytes: a keyed hash, so without the process's key nobody can tell which
// keys share a slot.
std::uint64_t keyedHash(std::string_view bytes) {
  // Drawn once per process, on first use, so every map hashes alike and a copied index stays valid
  // for its copy.
  static const HashKey key = drawHashKey();
  return sipHash<1, 3>(key.k0, key.k1, bytes);
}

// Counted per thread, so maps rebuilt on other threads do not change a thread's reading.
thread_local std::size_t tReindexed = 0;

}  // namespace

// Inserted through set, so a repeated key keeps its first place and takes the last value:
// {"a",1},{"b",2},{"a",3} gives a=3 then b=2.
VariantMap::VariantMap(std::initializer_list<Entry> entries) {
  for (const auto& e : entries) set(e.first, e.second);
}

// mRemoved is a unique_ptr, so the marks are copied by hand; the index is copied as it is, since
// the hash key is the same for the whole process.
VariantMap::VariantMap(const VariantMap& o)
    : mEntries(o.mEntries), mIndex(o.mIndex), mRemoved(o.mRemoved ? std::make_unique<Removals>(*o.mRemoved) : nullptr) {}

VariantMap& VariantMap::operator=(const VariantMap& o) {
  // Copies into a temporary, then move-assigns it.
  if (this != &o) *this = VariantMap(o);
  return *this;
}

// The mask needs a power-of-two table, which rebuildIndex keeps (64, doubled); called only while
// an index exists.
std::size_t VariantMap::homeSlot(std::string_view key) const { return std::size_t(keyedHash(key)) & (mIndex.size() - 1); }

std::size_t VariantMap::slotOf(std::string_view key) const {
  const std::size_t mask = mIndex.size() - 1;
  std::size_t slot = homeSlot(key);
  // Walks forward from the home slot past REMOVED slots and other keys, wrapping around, until it
  // finds the key or an empty slot. An empty slot always exists: each entry, removed or not, holds
  // at most one slot, and inserts keep entries to at most half the slots.
  while (mIndex[slot] != 0 && (mIndex[slot] == REMOVED || mEntries[mIndex[slot] - 1].first != key))
    slot = (slot + 1) & mask;
  return slot;
}

std::size_t VariantMap::find(std::string_view key) const {
  if (mIndex.empty()) {
    for (std::size_t i = 0; i < mEntries.size(); ++i)
      if (mEntries[i].first == key) return i;
    return NOT_FOUND;
  }
  // slotOf never stops on a REMOVED slot, so at is either 0 or a live position plus one.
  const std::uint32_t at = mIndex[slotOf(key)];
  return at == 0 ? NOT_FOUND : at - 1;
}

void VariantMap::dropRemovedEntries() {
  if (!mRemoved) return;
  // Slides the kept entries forward in order, so enumeration order is unchanged; positions change,
  // which is why the index is rebuilt right after.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < mEntries.size(); ++i)
    if (!mRemoved->marks[i]) {
      if (kept != i) mEntries[kept] = std::move(mEntries[i]);
      ++kept;
    }
  mEntries.erase(mEntries.begin() + std::ptrdiff_t(kept), mEntries.end());
  mRemoved.reset();
}

void VariantMap::rebuildIndex() {
  dropRemovedEntries();
  mIndex.clear();
  // Dropping removed entries can bring the map below INDEXED_FROM, back to ordered search with no
  // index.
  if (mEntries.size() < INDEXED_FROM) return;
  // Room for half as many again before the table is half full: a map whose keys come and go at a
  // steady size (each removal a mark, each insert a new entry) rebuilds once per that many changes, not
  // at every insert when its size sits at half a table. A map that only grows doubles as before.
  std::size_t capacity = 64;
  while (capacity < mEntries.size() * 3) capacity *= 2;
  // Example: at 16 entries, 48 needs 64 slots; the 33rd entry (66 > 64) rebuilds to 128 slots.
  mIndex.assign(capacity, 0);
  for (std::size_t i = 0; i < mEntries.size(); ++i) mIndex[slotOf(mEntries[i].first)] = std::uint32_t(i + 1);
  tReindexed += mEntries.size();
}

std::size_t VariantMap::reindexedEntries() { return tReindexed; }

bool VariantMap::has(std::string_view key) const { return find(key) != NOT_FOUND; }

const Variant& VariantMap::get(std::string_view key) const {
  static const Variant kUndefined;
  const std::size_t at = find(key);
  return at == NOT_FOUND ? kUndefined : mEntries[at].second;
}

Variant& VariantMap::operator[](std::string_view key) {
  const std::size_t at = find(key);
  if (at != NOT_FOUND) return mEntries[at].second;
  mEntries.emplace_back(std::string(key), Variant());
  // Keeps one mark per entry, so marks and positions stay aligned.
  if (mRemoved) mRemoved->marks.push_back(false);
  // Removed entries keep their slots until the next rebuild, so they count towards the half.
  if (mIndex.empty() ? mEntries.size() >= INDEXED_FROM : mEntries.size() * 2 > mIndex.size())
    rebuildIndex();
  else if (!mIndex.empty())
    mIndex[slotOf(mEntries.back().first)] = std::uint32_t(mEntries.size());
  // After a rebuild the new entry is still last: it is unmarked, and compaction keeps order.
  return mEntries.back().second;
}

void VariantMap::set(std::string_view key, Variant value) { (*this)[key] = std::move(value); }

bool VariantMap::remove(std::string_view key) {
  if (mIndex.empty()) {
    const std::size_t at = find(key);
    if (at == NOT_FOUND) return false;
    // Without an index no positions need keeping, so the later entries simply shift down.
    mEntries.erase(mEntries.begin() + std::ptrdiff_t(at));
    return true;
  }
  const std::size_t slot = slotOf(key);
  if (mIndex[slot] == 0) return false;
  const std::size_t at = mIndex[slot] - 1;
  // The slot stays REMOVED rather than 0, so lookups of keys that probed past it still reach them.
  mIndex[slot] = REMOVED;
  if (!mRemoved) {
    // Created on the first removal, with one clear mark per entry.
    mRemoved = std::make_unique<Removals>();
    mRemoved->marks.assign(mEntries.size(), false);
  }
  mRemoved->marks[at] = true;
  ++mRemoved->count;
  // The value goes now; the place waits for the others.
  mEntries[at] = Entry();
  // Example: with 40 entries, the 20th removal rebuilds, leaving 20.
  if (mRemoved->count * 2 >= mEntries.size()) rebuildIndex();
  return true;
}

void VariantMap::reserve(std::size_t n) { mEntries.reserve(n); }

std::size_t VariantMap::longestProbe() const {
  const std::size_t mask = mIndex.size() - 1;
  std::size_t longest = 0;
  for (std::size_t slot = 0; slot < mIndex.size(); ++slot) {
    if (mIndex[slot] == 0 || mIndex[slot] == REMOVED) continue;
    // The distance from the home slot, wrapped by the mask, plus one: home 62 and held in slot 1
    // of 64 gives (1 - 62) & 63 = 3, so 4 slots visited.
    const std::size_t visited = ((slot - homeSlot(mEntries[mIndex[slot] - 1].first)) & mask) + 1;
    longest = std::max(longest, visited);
  }
  return longest;
}

double Variant::toNumber() const {
  switch (mType) {
    case Type::Undefined: return std::nan("");
    case Type::Null: return 0;
    case Type::Boolean:
    case Type::Number: return mNumber;
    case Type::String: return stringToNumber(*mString);
    case Type::Array:
      // An empty array reads as 0, a one-element array as its element, a longer one as NaN; maps,
      // functions and references reach the default, NaN.
      if (mArray->empty()) return 0;
      if (mArray->size() == 1) return (*mArray)[0].toNumber();
      return std::nan("");
    default: return std::nan("");
  }
}

bool Variant::toBoolean() const {
  switch (mType) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return mNumber != 0;
    // NaN and both zeros are false.
    case Type::Number: return mNumber != 0 && !std::isnan(mNumber);
    case Type::String: return !mString->empty();
    // Arrays, maps, functions and references are true even when empty.
    default: return true;
  }
}

std::string Variant::toString() const {
  switch (mType) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Boolean: return mNumber != 0 ? "true" : "false";
    case Type::Number: return numberToString(mNumber);
    case Type::String: return *mString;
    case Type::Array: {
      std::string out;
      for (std::size_t i = 0; i < mArray->size(); ++i) {
        if (i) out += ",";
        // Null and undefined elements print as nothing, nested arrays without brackets: [1, null,
        // [2, 3]] gives "1,,2,3".
        if (!(*mArray)[i].isNullish()) out += (*mArray)[i].toString();
      }
      return out;
    }
    case Type::Map: return "[object Object]";
    case Type::Function: return "function Function() {}";
    case Type::Reference: {
      std::string name = mReference->className();
      auto pos = name.rfind("::");
      // "engine.display::Sprite" gives "[object Sprite]".
      if (pos != std::string::npos) name = name.substr(pos + 2);
      return "[object " + name + "]";
    }
  }
  return "";
}

const std::string& Variant::string() const {
  // Static, so the returned reference outlives the call.
  static const std::string kEmpty;
  return mType == Type::String ? *mString : kEmpty;
}

Variant Variant::call(const VariantArray& args) const {
  if (mType != Type::Function) return Variant();
  return mFunction(args);
}

bool Variant::strictEquals(const Variant& o) const {
  if (mType != o.mType) return false;
  switch (mType) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean:
    // Doubles compare by value, so NaN differs from itself and 0 equals -0.
    case Type::Number: return mNumber == o.mNumber;
    case Type::String: return *mString == *o.mString;
    // Shared kinds compare pointers: two arrays with equal contents differ.
    case Type::Array: return mArray == o.mArray;
    case Type::Map: return mMap == o.mMap;
    case Type::Function: return mFunction == o.mFunction;
    case Type::Reference: return mReference == o.mReference;
  }
  return false;
}

std::string numberToString(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  // -0 also prints "0", and zero never reaches the digit layout below.
  if (n == 0) return "0";
  // Shortest round-trip digits, then laid out as the original does.
  char buf[64];
  // Without a precision, to_chars gives the shortest digits that read back as n, in the form
  // d.ddde±xx.
  auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  auto ePos = sci.find('e');
  std::string mantissa = sci.substr(0, ePos);
  int exponent = std::atoi(sci.c_str() + ePos + 1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  int k = static_cast<int>(digits.size());
  // Example: 1234.5 gives "1.2345e+03", so digits "12345", k 5, exponent 3, point 4.
  int point = exponent + 1;  // position of the decimal point in digits
  // Built by appending only: GCC 12 at -O3 misreports `"." + string` as an overlapping copy.
  std::string out;
  if (negative) out.push_back('-');
  // Integers up to 21 digits: 100 gives digits "1" and point 3, padded to "100".
  if (point >= k && point <= 21) {
    out.append(digits).append(static_cast<std::size_t>(point - k), '0');
  } else if (point > 0 && point <= 21) {
    // The point falls inside the digits: "12345" with point 4 gives "1234.5".
    out.append(digits, 0, point).push_back('.');
    out.append(digits, point);
  } else if (point <= 0 && point > -6) {
    // Up to five zeros after the point: 1e-6 has point -5 and gives "0.000001"; 1e-7, point -6,
    // takes the exponent form "1e-7".
    out.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
  } else {
    out.push_back(digits[0]);
    if (k > 1) out.append(".").append(digits, 1);
    int e = point - 1;
    // 1e21 has point 22, beyond 21, and gives "1e+21".
    out.append(e >= 0 ? "e+" : "e-").append(std::to_string(e >= 0 ? e : -e));
  }
  return out;
}

double stringToNumber(const std::string& s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  // An empty or all-white string reads as 0.
  if (b == e) return 0;
  std::string t = s.substr(b, e - b);
  // Hex takes no sign and needs every character after "0x" to be a hex digit: "0x1g" and "-0x10"
  // give NaN, and "0x" alone falls to the decimal reading, where 'x' makes it NaN.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    double v = 0;
    for (std::size_t i = 2; i < t.size(); ++i) {
      char c = t[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return std::nan("");
      v = v * 16 + d;
    }
    return v;
  }
  std::string body = t;
  bool neg = false;
  if (body[0] == '+' || body[0] == '-') {
    neg = body[0] == '-';
    body.erase(0, 1);
  }
  // Only this exact word: strtod is reached only after the checks below, so "inf" or "nan" read as
  // NaN.
  if (body == "Infinity") return neg ? -INFINITY : INFINITY;
  // Only decimal literals: digits, one point, an optional exponent.
  std::size_t i = 0;
  bool any = false;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) { ++i; any = true; }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) { ++i; any = true; }
  }
  if (!any) return std::nan("");
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    std::size_t digitsStart = j;
    while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) ++j;
    // An exponent needs digits: "1e" is NaN here, where parseFloat gives 1.
    if (j == digitsStart) return std::nan("");
    i = j;
  }
  // Anything after the number, as in "12px", makes NaN.
  if (i != body.size()) return std::nan("");
  // strtod reads the checked body without its sign; the sign is applied after.
  double v = std::strtod(body.c_str(), nullptr);
  return neg ? -v : v;
}

}  // namespace platform
