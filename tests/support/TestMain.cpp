#include <gtest/gtest.h>

#include <cstdlib>

// Every test program renders and plays sound headless unless the caller chose drivers itself.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
