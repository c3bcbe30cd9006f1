/*
 * Wraps a live GPU context in a gtest fixture. SetUp creates the surface and the Stage3D, requests
 * a context, pumps the main loop until it arrives and configures the back buffer; TearDown
 * releases everything in reverse order. program, readBack and pixel work on that context, and
 * colorNear compares colours one byte at a time.
 */
#include "tests/support/GLFixture.h"

#include <cstdio>
#include <cstdlib>

#include "engine/shaders/ShaderAssembler.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"

namespace testsupport {

void GLFixture::SetUp() {
  // Without a display the tests draw through SDL's offscreen driver.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Clearing the loop first keeps work queued by an earlier test from running during this one.
  platform::MainLoop::instance().clear();
  surface = std::make_unique<platform::GLSurface>(platform::GLSurface::Options{kWidth, kHeight, true, false, "test"});
  stage3D = std::make_unique<platform::display3D::Stage3D>(surface.get());
  stage3D->requestContext3D("auto", "baseline");
  waitForContext();
  // A fatal assertion in SetUp stops the test body from running.
  ASSERT_TRUE(context) << "no GPU context";
  context->configureBackBuffer(kWidth, kHeight, 0, true);
  // Later draws cover earlier ones, as the engine draws.
  context->setDepthTest(false, "always");
}

void GLFixture::TearDown() {
  // Released in reverse order of creation: context, then stage, then surface.
  context.reset();
  stage3D.reset();
  surface.reset();
  platform::MainLoop::instance().clear();
}

void GLFixture::waitForContext() {
  // At most ten pumps; if none delivers a context, context keeps its old value and SetUp's
  // assertion reports it.
  for (int i = 0; i < 10; ++i) {
    platform::MainLoop::instance().pump();
    auto current = stage3D->context3D();
    // A context is accepted only when it differs from the one already held and does not report
    // "Disposed", so a stale or disposed context is never taken.
    if (current && current != context && current->driverInfo() != "Disposed") {
      context = current;
      return;
    }
  }
}

std::shared_ptr<platform::display3D::Program3D> GLFixture::program(const std::string& vertexSource,
                                                                   const std::string& fragmentSource) {
  engine::shaders::ShaderAssembler assembler;
  auto vertex = assembler.assembleOrThrow("vertex", vertexSource);
  auto fragment = assembler.assembleOrThrow("fragment", fragmentSource);
  auto p = context->createProgram();
  p->upload(*vertex, *fragment);
  return p;
}

std::vector<std::uint32_t> GLFixture::readBack(bool transparent) {
  platform::display::BitmapData bitmap(kWidth, kHeight, transparent, 0);
  context->drawToBitmapData(bitmap);
  // Copies kWidth × kHeight words out of the bitmap before it is destroyed.
  return {bitmap.pixels(), bitmap.pixels() + kWidth * kHeight};
}

// Each call reads back the whole buffer; the index is row-major, so (3,2) is 2×64+3 = 131.
std::uint32_t GLFixture::pixel(int x, int y, bool transparent) { return readBack(transparent)[std::size_t(y * kWidth + x)]; }

::testing::AssertionResult colorNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  // Checks the four bytes one by one: 0xFF102030 against 0xFF102033 differ by 3 in the lowest
  // byte, which fails the default tolerance of 2.
  for (int shift = 0; shift < 32; shift += 8) {
    int a = int((actual >> shift) & 0xff), e = int((expected >> shift) & 0xff);
    if (std::abs(a - e) > tolerance) {
      char text[80];
      std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
