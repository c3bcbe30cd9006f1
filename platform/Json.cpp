#include "platform/Json.h"
#include "platform/Utf8.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Json_t = nlohmann::ordered_json;

Variant toVariant(const Json_t& j) {
  switch (j.type()) {
    case Json_t::value_t::null: return Variant(nullptr);
    case Json_t::value_t::boolean: return Variant(j.get<bool>());
    case Json_t::value_t::number_integer: return Variant(double(j.get<std::int64_t>()));
    case Json_t::value_t::number_unsigned: return Variant(double(j.get<std::uint64_t>()));
    case Json_t::value_t::number_float: return Variant(j.get<double>());
    case Json_t::value_t::string: return Variant(j.get<std::string>());
    case Json_t::value_t::array: {
      VariantArray items;
      items.reserve(j.size());
      for (const auto& item : j) items.push_back(toVariant(item));
      return Variant(std::move(items));
    }
    case Json_t::value_t::object: {
      VariantMap map;
      for (auto it = j.begin(); it != j.end(); ++it) map.set(it.key(), toVariant(it.value()));
      return Variant(std::move(map));
    }
    default: return Variant();
  }
}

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
      for (const auto& [key, value] : *v.mapPtr())
        if (!value.isUndefined() && !value.isFunction()) o[key] = fromVariant(value, depth + 1);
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
  Json_t::parser_callback_t limit = [](int depth, Json_t::parse_event_t event, Json_t&) {
    if ((event == Json_t::parse_event_t::object_start || event == Json_t::parse_event_t::array_start) &&
        depth >= MAX_DEPTH)
      throw JSONParseError("JSON nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
    return true;
  };
  try {
    return toVariant(Json_t::parse(utf8.begin(), utf8.end(), limit));
  } catch (const nlohmann::json::exception& e) {
    throw JSONParseError(e.what());
  }
}

Variant Json::parseBytes(const std::uint8_t* bytes, std::size_t count) {
  return parse(decodeUnicodeText(bytes, count));
}

std::string Json::stringify(const Variant& value) { return fromVariant(value, 0).dump(); }

}  // namespace platform
