#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Json.h"

namespace {

// Every key an object enumerates is found again, at its own value.
void checkLookups(const platform::Variant& value) {
  if (value.isArray()) {
    for (const auto& item : *value.arrayPtr()) checkLookups(item);
  } else if (value.isMap()) {
    for (const auto& [key, item] : *value.mapPtr()) {
      if (!value.mapPtr()->get(key).strictEquals(item)) __builtin_trap();
      checkLookups(item);
    }
  }
}

}  // namespace

// JSON text in any of the encodings the parser tells apart; what parses must print and parse again
// to the same text.
DRIFTON_FUZZ_TARGET(Json) {
  platform::Variant value;
  try {
    value = platform::Json::parseBytes(data, size);
  } catch (const platform::Error&) {
    return 0;
  }
  checkLookups(value);
  const std::string text = platform::Json::stringify(value);
  if (platform::Json::stringify(platform::Json::parse(text)) != text) __builtin_trap();
  return 0;
}
