/*
 * Checks that each accepted cursor name is stored exactly as given and selects a system cursor
 * shape, with "button" and "hand" both giving the hand and "auto" the arrow. It also checks that
 * near-miss names throw ArgumentError and leave the previous cursor in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Errors.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemCursor.h"

namespace {

using platform::ui::Mouse;
using platform::ui::SystemCursor;

TEST(Mouse, CursorNamesPickTheSystemShapeAndOthersAreRefused) {
  const struct {
    const char* name;
    SystemCursor::Shape shape;
  } cases[] = {{"button", SystemCursor::Shape::Hand}, {"ibeam", SystemCursor::Shape::IBeam},
               {"arrow", SystemCursor::Shape::Arrow}, {"hand", SystemCursor::Shape::Hand},
               {"auto", SystemCursor::Shape::Arrow}};
  for (const auto& c : cases) {
    Mouse::setCursor(c.name);
    EXPECT_EQ(Mouse::cursor(), c.name);
    EXPECT_EQ(SystemCursor::shape(), c.shape) << c.name;
  }
  Mouse::setCursor("hand");
  // Matching is exact: case is not folded and spaces are not trimmed, so the empty name, "Button",
  // "pointer" and "hand " are all refused.
  for (const char* bad : {"", "Button", "pointer", "hand "}) {
    try {
      Mouse::setCursor(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const platform::ArgumentError& e) {
      EXPECT_EQ(e.message(), "Parameter cursor must be one of the accepted values.");
    }
  }
  EXPECT_EQ(Mouse::cursor(), "hand");
  EXPECT_EQ(SystemCursor::shape(), SystemCursor::Shape::Hand);
  // The cursor is global state, so it goes back to "auto" for later tests.
  Mouse::setCursor("auto");
}

}  // namespace
