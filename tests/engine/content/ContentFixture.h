#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/Engine.h"
#include "platform/GLSurface.h"
#include "platform/display/Stage.h"

namespace engine::textures {
class Texture;
}

namespace contenttest {

// A started engine host on a hidden window (SDL's offscreen driver on Mesa), with the main loop and
// clock under the test's control and the debug log captured.
class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void createEngine(bool handleLostContext = false, int width = 64, int height = 64);
  // Pumps the main loop (advancing the fake clock a little) until the predicate holds.
  template <typename Predicate>
  bool pumpUntil(Predicate predicate, int passes = 200) {
    for (int i = 0; i < passes; ++i) {
      if (predicate()) return true;
      pump(1);
    }
    return predicate();
  }
  void pump(int passes = 1);
  // A texture of the given size in points, filled with one colour.
  std::shared_ptr<engine::textures::Texture> texture(int width, int height, double scale = 1,
                                                     std::uint32_t argb = 0xFFFFFFFF);
  bool logged(const std::string& line) const;
  int countLogged(const std::string& line) const;

  std::vector<std::string> log;
  std::unique_ptr<platform::GLSurface> surface;
  std::unique_ptr<platform::display::Stage> nativeStage;
  std::unique_ptr<engine::core::Engine> engine;
};

}  // namespace contenttest
