#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Json.h"

// JSON text in any of the encodings the parser tells apart; what parses must print and parse again
// to the same text.
DRIFTON_FUZZ_TARGET(Json) {
  platform::Variant value;
  try {
    value = platform::Json::parseBytes(data, size);
  } catch (const platform::Error&) {
    return 0;
  }
  const std::string text = platform::Json::stringify(value);
  if (platform::Json::stringify(platform::Json::parse(text)) != text) __builtin_trap();
  return 0;
}
