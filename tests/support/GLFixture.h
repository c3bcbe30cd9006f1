#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/GLSurface.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/display3D/Stage3D.h"

namespace testsupport {

// A hidden window with a live GPU context (SDL's offscreen driver on Mesa when there is no display),
// a configured back buffer of kWidth × kHeight and helpers to build programs and read pixels.
class GLFixture : public ::testing::Test {
 public:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Pumps the main loop until the stage's context arrives (or a few passes went by).
  void waitForContext();
  // Assembles both sources with the engine's shader assembler and uploads them.
  std::shared_ptr<platform::display3D::Program3D> program(const std::string& vertexSource,
                                                          const std::string& fragmentSource);
  // The back buffer, top row first: ARGB with straight alpha, or opaque raw colours.
  std::vector<std::uint32_t> readBack(bool transparent = true);
  std::uint32_t pixel(int x, int y, bool transparent = true);

  std::unique_ptr<platform::GLSurface> surface;
  std::unique_ptr<platform::display3D::Stage3D> stage3D;
  std::shared_ptr<platform::display3D::Context3D> context;
};

// Channel-wise comparison of two ARGB colours within a tolerance.
::testing::AssertionResult colorNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);

}  // namespace testsupport
