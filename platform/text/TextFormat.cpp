/*
 * Combines two formats field by field: each value set in the argument replaces this format's
 * value, and unset ones keep this format's value, so merging an all-unset format yields a plain
 * copy.
 */
#include "platform/text/TextFormat.h"

namespace platform::text {

TextFormat TextFormat::mergedWith(const TextFormat& o) const {
  TextFormat r = *this;
  if (o.font) r.font = o.font;
  if (o.size) r.size = o.size;
  if (o.color) r.color = o.color;
  // The test checks whether the optional holds a value, so an explicit false still overrides a
  // true.
  if (o.bold) r.bold = o.bold;
  if (o.italic) r.italic = o.italic;
  if (o.underline) r.underline = o.underline;
  if (o.url) r.url = o.url;
  if (o.target) r.target = o.target;
  if (o.align) r.align = o.align;
  if (o.kerning) r.kerning = o.kerning;
  return r;
}

}  // namespace platform::text
