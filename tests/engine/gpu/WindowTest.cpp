#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DemoScene.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Sprite.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/NativeWindow.h"
#include "platform/display/BitmapData.h"
#include "platform/display/OverlayPresenter.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Stage3D.h"
#include "tests/engine/gpu/EngineFixture.h"

// The program's window drives the host, and shows the fatal-error notice above the GPU output.
TEST(NativeWindow, DrivesTheHostAndShowsTheFatalNotice) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  {
    platform::NativeWindow window({90, 160, true, "test"});
    engine::core::Engine::handleLostContext(false);
    engine::core::Engine host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &window.stage());
    host.start();
    int frames = 0;
    host.stage()->addEventListener("enterFrame", engine::events::EventListener([&] { ++frames; }));
    window.run(5);
    EXPECT_GE(frames, 3) << "frames reach the stage once the context is there";

    std::string fatal;
    host.addEventListener("fatalError", engine::events::EventListener([&](engine::events::Event& e) {
      fatal = e.data().toString();
    }));
    host.stage3D()->loseContext();
    window.run(5);
    EXPECT_EQ(fatal, "The application lost the device context!");
    ASSERT_TRUE(window.stage().hasOverlay());

    // The notice darkens the whole stage and puts its text on a dark red box in the middle.
    platform::display::BitmapData picture(window.stage().stageWidth(), window.stage().stageHeight(), false,
                                          0xFFFFFFFF);
    window.overlay().composeOnto(picture);
    EXPECT_TRUE(enginetest::near(picture.getPixel32(2, 2), 0xFF333333, 2));
    bool red = false;
    for (int x = 0; x < picture.width(); ++x)
      if (enginetest::near(picture.getPixel32(x, picture.height() / 2), 0xFF550000, 2)) red = true;
    EXPECT_TRUE(red);
  }
  platform::MainLoop::instance().clear();
  platform::Clock::useRealTime();
}

// A window asked smaller than its minimum opens at the minimum, a side at a time.
TEST(NativeWindow, OpensNoSmallerThanItsMinimum) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  {
    platform::NativeWindow window({90, 600, true, "test", 225, 400});
    EXPECT_EQ(window.stage().stageWidth(), 225);
    EXPECT_EQ(window.stage().stageHeight(), 600);
  }
  platform::MainLoop::instance().clear();
  platform::Clock::useRealTime();
}

// The native overlay covers the window, never the back buffer the program reads for its screenshots
// (which compose the overlay again on their own).
TEST(NativeWindow, OverlayStaysOutOfTheBackBuffer) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  {
    platform::NativeWindow window({90, 160, true, "test"});
    engine::core::Engine::handleLostContext(false);
    engine::core::Engine host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &window.stage());
    host.stage()->setColor(0x336699);
    host.start();
    window.run(3);
    ASSERT_TRUE(host.contextValid());
    auto box = std::make_shared<platform::display::Shape>();
    box->graphics().beginFill(0xFF0000, 0.5);
    box->graphics().drawRect(0, 0, 90, 160);
    auto backBufferIsTheStage = [&](const char* when) {
      platform::display::BitmapData picture(90, 160, false, 0);
      host.context()->drawToBitmapData(picture);
      EXPECT_TRUE(enginetest::near(picture.getPixel32(45, 80), 0xFF336699, 2))
          << when << ": " << std::hex << picture.getPixel32(45, 80);
    };
    window.stage().addChild(box);
    window.run(1);
    backBufferIsTheStage("the overlay's first frame");
    window.run(1);
    backBufferIsTheStage("a later frame");
    // Rendering suspended after a frame without the overlay: the window shows the overlay alone.
    window.stage().removeChild(box);
    window.run(1);
    host.stop(true);
    window.stage().addChild(box);
    window.run(1);
    backBufferIsTheStage("rendering suspended");
    window.stage().removeChild(box);
  }
  platform::MainLoop::instance().clear();
  platform::Clock::useRealTime();
}

// The demonstration program's scene draws in a handful of calls, however many objects move in it.
TEST(NativeWindow, DemoSceneRuns) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  {
    platform::NativeWindow window({270, 480, true, "test"});
    engine::core::Engine::handleLostContext(true);
    engine::core::Engine host(engine::core::RootClass::of<app::DemoScene>("app::DemoScene"), &window.stage());
    host.start();
    window.run(10);
    ASSERT_NE(host.root(), nullptr);
    EXPECT_GT(host.support().drawCount(), 0);
    EXPECT_LT(host.support().drawCount(), 30);
  }
  platform::MainLoop::instance().clear();
  platform::Clock::useRealTime();
}
