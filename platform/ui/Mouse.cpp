/*
 * Keeps the cursor name and the supports-cursor flag in file-level statics, and maps the name to a
 * system pointer shape. A name is checked against the five accepted MouseCursor values before it
 * is stored. `SystemCursor::show` is called only while cursors are supported, and turning support
 * off shows the arrow.
 */
#include "platform/ui/Mouse.h"

#include <string_view>

#include "platform/Errors.h"
#include "platform/ui/MouseCursor.h"
#include "platform/ui/SystemCursor.h"

namespace platform::ui {

namespace {

bool sSupportsCursor = true;
std::string sCursor = MouseCursor::AUTO;

bool isCursorName(std::string_view name) {
  for (const char* accepted :
       {MouseCursor::AUTO, MouseCursor::ARROW, MouseCursor::BUTTON, MouseCursor::HAND, MouseCursor::IBEAM}) {
    if (name == accepted) return true;
  }
  return false;
}

// "auto" and "arrow" both fall through to the arrow.
SystemCursor::Shape shapeOf(std::string_view name) {
  if (name == MouseCursor::BUTTON || name == MouseCursor::HAND) return SystemCursor::Shape::Hand;
  if (name == MouseCursor::IBEAM) return SystemCursor::Shape::IBeam;
  return SystemCursor::Shape::Arrow;
}

}  // namespace

bool Mouse::supportsCursor() { return sSupportsCursor; }

void Mouse::setSupportsCursor(bool value) {
  sSupportsCursor = value;
  // Turning support back on restores the shape of the stored name, e.g. the hand if "button" was
  // set while support was off.
  SystemCursor::show(value ? shapeOf(sCursor) : SystemCursor::Shape::Arrow);
}

const std::string& Mouse::cursor() { return sCursor; }

void Mouse::setCursor(const std::string& value) {
  if (!isCursorName(value)) throw ArgumentError("Parameter cursor must be one of the accepted values.", 2008);
  sCursor = value;
  if (sSupportsCursor) SystemCursor::show(shapeOf(value));
}

}  // namespace platform::ui
