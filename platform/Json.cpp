#include "platform/Json.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Json_t = nlohmann::ordered_json;

// Objects of many members in `text`, as (ordinal of the object in the text, members), by ordinal. A
// quick pass ahead of the parser, so that a large map takes its entries' memory once instead of
// growing into fresh memory on every doubling. For text that is no JSON the counts are only wrong
// hints: the parser refuses the text anyway.
std::vector<std::pair<std::size_t, std::size_t>> largeObjects(std::string_view text) {
  constexpr std::size_t kArray = ~std::size_t(0);
  struct Open {
    std::size_t ordinal;  // kArray for an array
    std::size_t members;
  };
  std::vector<std::pair<std::size_t, std::size_t>> large;
  std::vector<Open> open;
  std::size_t objects = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        if (!open.empty() && open.back().ordinal != kArray && open.back().members == 0) open.back().members = 1;
        break;
      case '{':
      case '[':
        if (open.size() >= std::size_t(Json::MAX_DEPTH)) return {};  // the parser refuses it
        open.push_back({c == '{' ? objects++ : kArray, 0});
        break;
      case '}':
      case ']':
        if (open.empty()) return {};
        if (open.back().ordinal != kArray && open.back().members >= VariantMap::INDEXED_FROM)
          large.emplace_back(open.back().ordinal, open.back().members);
        open.pop_back();
        break;
      case ',':
        if (!open.empty() && open.back().ordinal != kArray) ++open.back().members;
        break;
      default: break;
    }
  }
  std::sort(large.begin(), large.end());
  return large;
}

// Builds the value straight from the parser's events: objects go into VariantMaps, whose index makes
// each key constant time, where a document tree of ordered maps would search its keys one by one.
// A repeated key keeps its first place and takes the last value.
class VariantBuilder {
 public:
  explicit VariantBuilder(std::string_view text) : mLarge(largeObjects(text)) {}

  using number_integer_t = Json_t::number_integer_t;
  using number_unsigned_t = Json_t::number_unsigned_t;
  using number_float_t = Json_t::number_float_t;
  using string_t = Json_t::string_t;
  using binary_t = Json_t::binary_t;

  bool null() { return put(Variant(nullptr)); }
  bool boolean(bool value) { return put(Variant(value)); }
  bool number_integer(number_integer_t value) { return put(Variant(double(value))); }
  bool number_unsigned(number_unsigned_t value) { return put(Variant(double(value))); }
  bool number_float(number_float_t value, const string_t&) { return put(Variant(value)); }
  bool string(string_t& value) { return put(Variant(std::move(value))); }
  bool binary(binary_t&) { return put(Variant()); }
  bool start_object(std::size_t) {
    open();
    auto map = std::make_shared<VariantMap>();
    if (mNextLarge < mLarge.size() && mLarge[mNextLarge].first == mObjects) {
      // Repeated keys could make the count far more than the map keeps: past the cap it grows.
      map->reserve(std::min(mLarge[mNextLarge].second, MAX_RESERVED));
      ++mNextLarge;
    }
    ++mObjects;
    mOpen.push_back({std::move(map), nullptr, {}});
    return true;
  }
  bool key(string_t& value) {
    mOpen.back().key = std::move(value);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) {
    open();
    mOpen.push_back({nullptr, std::make_shared<VariantArray>(), {}});
    return true;
  }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    throw JSONParseError(e.what());
  }

  Variant take() { return std::move(mRoot); }

 private:
  struct Container {
    std::shared_ptr<VariantMap> map;
    std::shared_ptr<VariantArray> array;
    std::string key;
  };

  void open() {
    if (mOpen.size() >= std::size_t(Json::MAX_DEPTH))
      throw JSONParseError("JSON nested deeper than " + std::to_string(Json::MAX_DEPTH) + " levels");
  }
  bool close() {
    Container done = std::move(mOpen.back());
    mOpen.pop_back();
    return put(done.map ? Variant(std::move(done.map)) : Variant(std::move(done.array)));
  }
  bool put(Variant value) {
    if (mOpen.empty()) {
      mRoot = std::move(value);
    } else if (auto& top = mOpen.back(); top.map) {
      top.map->set(top.key, std::move(value));
    } else {
      top.array->push_back(std::move(value));
    }
    return true;
  }

  static constexpr std::size_t MAX_RESERVED = 1 << 16;

  const std::vector<std::pair<std::size_t, std::size_t>> mLarge;
  std::size_t mNextLarge = 0;
  std::size_t mObjects = 0;
  std::vector<Container> mOpen;
  Variant mRoot;
};

Json_t fromVariant(const Variant& v, int depth) {
  if (depth > Json::MAX_DEPTH) throw JSONParseError("Value nested too deeply");
  switch (v.type()) {
    case Variant::Type::Null: return nullptr;
    case Variant::Type::Boolean: return v.toBoolean();
    case Variant::Type::Number: {
      double n = v.toNumber();
      if (!std::isfinite(n)) return nullptr;
      // Whole numbers print without a fraction, as the original's JSON does ("40", not "40.0").
      if (n == std::trunc(n) && std::fabs(n) <= 9007199254740992.0) return static_cast<std::int64_t>(n);
      return n;
    }
    case Variant::Type::String: return v.string();
    case Variant::Type::Array: {
      Json_t a = Json_t::array();
      for (const auto& item : *v.arrayPtr()) a.push_back(fromVariant(item, depth + 1));
      return a;
    }
    case Variant::Type::Map: {
      Json_t o = Json_t::object();
      // The map's keys are distinct already: appended in order, without the ordered map's search per key.
      auto& members = static_cast<Json_t::object_t::Container&>(*o.get_ptr<Json_t::object_t*>());
      members.reserve(v.mapPtr()->size());
      for (const auto& [key, value] : *v.mapPtr())
        if (!value.isUndefined() && !value.isFunction()) members.emplace_back(key, fromVariant(value, depth + 1));
      return o;
    }
    default: return nullptr;
  }
}

enum class Encoding { Utf8, Utf16BE, Utf16LE, Utf32BE, Utf32LE };

}  // namespace

std::string decodeUnicodeText(const std::uint8_t* b, std::size_t n) {
  Encoding enc = Encoding::Utf8;
  std::size_t start = 0;
  if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) {
    enc = Encoding::Utf32BE, start = 4;
  } else if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
    enc = Encoding::Utf32LE, start = 4;
  } else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    start = 3;
  } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    enc = Encoding::Utf16BE, start = 2;
  } else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    enc = Encoding::Utf16LE, start = 2;
  } else if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] != 0) {
    enc = Encoding::Utf32BE;
  } else if (n >= 4 && b[0] != 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) {
    enc = Encoding::Utf32LE;
  } else if (n >= 2 && b[0] == 0 && b[1] != 0) {
    enc = Encoding::Utf16BE;
  } else if (n >= 2 && b[0] != 0 && b[1] == 0) {
    enc = Encoding::Utf16LE;
  }
  std::string out;
  if (enc == Encoding::Utf8) {
    out.assign(reinterpret_cast<const char*>(b + start), n - start);
    return out;
  }
  if (enc == Encoding::Utf32BE || enc == Encoding::Utf32LE) {
    for (std::size_t i = start; i + 4 <= n; i += 4) {
      std::uint32_t c = enc == Encoding::Utf32BE
                            ? (std::uint32_t(b[i]) << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3])
                            : (std::uint32_t(b[i + 3]) << 24 | b[i + 2] << 16 | b[i + 1] << 8 | b[i]);
      utf8::append(out, c);
    }
    return out;
  }
  auto unit = [&](std::size_t i) -> std::uint32_t {
    return enc == Encoding::Utf16BE ? (b[i] << 8 | b[i + 1]) : (b[i + 1] << 8 | b[i]);
  };
  for (std::size_t i = start; i + 2 <= n; i += 2) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 4 <= n) {
      std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    utf8::append(out, c);
  }
  return out;
}

Variant Json::parse(std::string_view utf8) {
  VariantBuilder builder(utf8);
  try {
    Json_t::sax_parse(utf8.begin(), utf8.end(), &builder);
  } catch (const nlohmann::json::exception& e) {
    throw JSONParseError(e.what());
  }
  return builder.take();
}

Variant Json::parseBytes(const std::uint8_t* bytes, std::size_t count) {
  return parse(decodeUnicodeText(bytes, count));
}

std::string Json::stringify(const Variant& value) { return fromVariant(value, 0).dump(); }

}  // namespace platform
