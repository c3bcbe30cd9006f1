#include <cmath>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/Number.h"
#include "platform/NumberParsing.h"
#include "platform/Variant.h"

// Numbers read from text (attributes, JSON-less settings, user input) and printed back.
DRIFTON_FUZZ_TARGET(Number) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double values[] = {platform::parseFloat(text), platform::parseInt(text),
                           platform::stringToNumber(std::string(text))};
  for (double value : values) {
    (void)platform::toInt32(value);
    (void)platform::toUint32(value);
    const std::string printed = platform::numberToString(value);
    const double back = platform::stringToNumber(printed);
    // Printing keeps every number: the text reads back as the same value.
    if (!(back == value || (std::isnan(back) && std::isnan(value)))) __builtin_trap();
  }
  return 0;
}
