/*
 * Tests app::CommandLine::parse with a full argument list and with inputs it must refuse. Every
 * option must fill its field, with "360x640" splitting into width 360 and height 640, and each bad
 * list must fail with a message in err.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, ParsesEveryOption) {
  std::string err;
  auto cl = app::CommandLine::parse({"--demo", "--headless", "--frames", "10", "--screenshot", "a.png", "--size", "360x640",
                                     "--seed", "7", "--data-dir", "d", "--taps", "t.txt", "--record-audio", "r.wav"}, err);
  ASSERT_TRUE(cl) << err;
  EXPECT_TRUE(cl->headless);
  EXPECT_TRUE(cl->demo);
  EXPECT_EQ(cl->frames, 10);
  EXPECT_EQ(cl->screenshot, "a.png");
  EXPECT_EQ(cl->width, 360);
  EXPECT_EQ(cl->height, 640);
  EXPECT_EQ(*cl->seed, 7u);
  EXPECT_EQ(cl->dataDir, "d");
  EXPECT_EQ(cl->tapsFile, "t.txt");
  EXPECT_EQ(cl->recordAudio, "r.wav");
}

TEST(CommandLine, RefusesBadInput) {
  // Without --headless, "--record-audio r.wav" is refused, though the first test accepts it
  // alongside --headless.
  for (auto args : std::vector<std::vector<std::string>>{{"--frames"}, {"--frames", "x"}, {"--size", "10"},
                                                          {"--size", "0x0"}, {"--bogus"}, {"--seed", "-1"}, {"--data-dir", ""}, {"--screenshot", ""},
                                                          {"--headless", "--record-audio", ""}, {"--record-audio", "r.wav"}}) {
    std::string err;
    EXPECT_FALSE(app::CommandLine::parse(args, err));
    EXPECT_FALSE(err.empty());
  }
}
