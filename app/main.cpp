#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/Engine.h"
#include "platform/Errors.h"
#include "platform/NativeWindow.h"
#include "platform/display/BitmapData.h"
#include "platform/display/OverlayPresenter.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"
#include "platform/events/MouseEvent.h"

namespace {

// Scripted taps: "frame x y" per line, in window pixels. Lines that do not parse are skipped.
std::multimap<int, std::pair<double, double>> readTaps(const std::string& path) {
  std::multimap<int, std::pair<double, double>> taps;
  std::ifstream in(path);
  if (!in) throw platform::Error("Cannot read the taps file " + path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int frame = 0;
    double x = 0, y = 0;
    if (fields >> frame >> x >> y && frame >= 0) taps.emplace(frame, std::make_pair(x, y));
  }
  return taps;
}

void saveScreenshot(platform::NativeWindow& window, engine::core::Engine& host, const std::string& path) {
  auto& stage = window.stage();
  platform::display::BitmapData picture(stage.stageWidth(), stage.stageHeight(), false, 0xFF000000);
  if (host.contextValid()) {
    platform::display::BitmapData backBuffer(std::max(host.backBufferWidth(), 1), std::max(host.backBufferHeight(), 1),
                                             false, 0xFF000000);
    host.context()->drawToBitmapData(backBuffer);
    picture.copyPixels(backBuffer, backBuffer.rect(), platform::geom::Point(host.viewPort().x, host.viewPort().y));
  }
  window.overlay().composeOnto(picture);
  platform::display::PNGWriter::write(picture, path);
  std::printf("drifton: screenshot saved to %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = app::CommandLine::parse(args, error);
  if (!cl) {
    std::fprintf(stderr, "drifton: %s\n%s", error.c_str(), app::CommandLine::usage().c_str());
    return 2;
  }
  if (cl->help) {
    std::fputs(app::CommandLine::usage().c_str(), stdout);
    return 0;
  }
  try {
    platform::NativeWindow::Options options;
    if (cl->width > 0) {
      options.width = cl->width;
      options.height = cl->height;
    }
    options.headless = cl->headless;
    platform::NativeWindow window(options);
    if (cl->seed) app::DemoScene::setSeed(*cl->seed);
    std::multimap<int, std::pair<double, double>> taps;
    if (!cl->tapsFile.empty()) taps = readTaps(cl->tapsFile);

    // The tweening library keeps its own clock on the native frame, so it runs even while the host is stopped.
    window.stage().addEventListener(platform::events::NativeEvent::ENTER_FRAME,
                                    platform::events::NativeListener([](platform::events::NativeEvent&) {
                                      engine::motion::Ticker::tick();
                                    }));
    engine::core::Engine::handleLostContext(true);
    engine::core::Engine host(engine::core::RootClass::of<app::DemoScene>("app::DemoScene"), &window.stage());
    host.showStats(true);
    host.start();

    const int frames = cl->frames;
    window.run(frames, [&](int done) {
      auto range = taps.equal_range(done);
      for (auto it = range.first; it != range.second; ++it) {
        for (const char* type : {"mouseDown", "mouseUp"}) {
          platform::events::MouseEvent tap(type, it->second.first, it->second.second);
          window.stage().dispatchEvent(tap);
        }
      }
      if (done == frames && !cl->screenshot.empty()) saveScreenshot(window, host, cl->screenshot);
    });
    if (frames < 0 && !cl->screenshot.empty()) saveScreenshot(window, host, cl->screenshot);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "drifton: %s\n", e.what());
    return 1;
  }
  return 0;
}
