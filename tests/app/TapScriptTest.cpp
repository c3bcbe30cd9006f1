/*
 * Checks the tap-script parser. Each line holds a frame number followed by either an x and y
 * position or the word back, and "#" comments and blank lines are ignored. Taps come out ordered
 * by frame, and forFrame hands over the taps of one frame in the order they were written. A
 * malformed line must raise an ArgumentError naming its line, a missing file must raise an
 * IOError, and a very long bad line must be quoted cut short with its control bytes escaped.
 */
#include <gtest/gtest.h>

#include "app/TapScript.h"
#include "platform/Errors.h"

using app::TapScript;

TEST(TapScript, ReadsTapsInFrameOrderWithCommentsAndBlankLines) {
  auto script = TapScript::parse("# a run\n30 100 200\n\n  5 10.5 20   # early\n30 300 400\n");
  ASSERT_EQ(script.taps().size(), 3u);
  EXPECT_EQ(script.taps()[0].frame, 5);
  EXPECT_DOUBLE_EQ(script.taps()[0].x, 10.5);
  std::vector<double> at30;
  script.forFrame(30, [&](const TapScript::Tap& tap) { at30.push_back(tap.x); });
  EXPECT_EQ(at30, (std::vector<double>{100, 300}));
}

TEST(TapScript, BackLinesPressTheBackKeyInFrameOrder) {
  auto script = TapScript::parse("20 100 200\n10 back # leave\n");
  ASSERT_EQ(script.taps().size(), 2u);
  EXPECT_TRUE(script.taps()[0].back);
  EXPECT_EQ(script.taps()[0].frame, 10);
  EXPECT_FALSE(script.taps()[1].back);
}

TEST(TapScript, NamesTheLineThatIsNotATap) {
  for (const char* text : {"1 2\n", "x 1 2\n", "1 2 3 4\n", "-1 2 3\n", "5 nan 3\n", "5 back 3\n", "5 2x 3\n", "back\n"}) {
    try {
      TapScript::parse(std::string("10 1 1\n") + text);
      ADD_FAILURE() << text;
    } catch (const platform::ArgumentError& e) {
      EXPECT_NE(e.message().find("line 2"), std::string::npos) << e.message();
    }
  }
  EXPECT_THROW(TapScript::load("/nonexistent/taps.txt"), platform::IOError);
}

TEST(TapScript, AHugeBadLineIsShownCutAndEscaped) {
  const std::string line = "12 \x1b[2J" + std::string(5 << 20, 'x');
  try {
    TapScript::parse(line + "\n");
    FAIL() << "no error";
  } catch (const platform::ArgumentError& e) {
    EXPECT_LE(e.message().size(), TapScript::MAX_SHOWN_LINE + 64) << e.message().substr(0, 200);
    EXPECT_NE(e.message().find("12 \\x1b[2Jxxx"), std::string::npos) << e.message();
    EXPECT_TRUE(e.message().ends_with("...")) << e.message();
  }
}
