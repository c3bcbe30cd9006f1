#include "app/Program.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "app/DemoScene.h"
#include "app/EmbeddedFiles.h"
#include "app/TapScript.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/Engine.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuResourceManager.h"
#if __has_include("game/framework/Vandor.h")
#include "game/framework/GameArea.h"
#include "game/framework/Vandor.h"
#define DRIFTON_HAS_GAME 1
#else
// Until the game's document class is there, the program shows the demo.
#define DRIFTON_HAS_GAME 0
namespace game {
class Vandor {};
}  // namespace game
#endif
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/NativeWindow.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/display/BitmapData.h"
#include "platform/display/OverlayPresenter.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"
#include "platform/events/MouseEvent.h"
#include "platform/media/AudioCapture.h"
#include "platform/media/AudioDevice.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Services.h"
#include "platform/services/desktop/DesktopServices.h"
#include "platform/services/desktop/ServiceOverlay.h"

namespace app {

namespace {

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "drifton: %s\n", message.c_str());
  return code;
}

// Whether `path` can be written, found out without changing an existing file.
bool writable(const std::string& path, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    why = "it is a folder";
    return false;
  }
  const bool existed = std::filesystem::exists(path, ec);
  int fd = ::open(path.c_str(), existed ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  if (!existed) ::unlink(path.c_str());
  return true;
}

void saveScreenshot(platform::NativeWindow& window, const std::string& path) {
  auto& stage = window.stage();
  platform::display::BitmapData picture(std::max(stage.stageWidth(), 1), std::max(stage.stageHeight(), 1), false,
                                        0xFF000000);
  engine::core::Engine* host = engine::core::Engine::current();
  if (host && engine::core::Engine::isAlive(host) && host->contextValid()) {
    platform::display::BitmapData backBuffer(std::max(host->backBufferWidth(), 1), std::max(host->backBufferHeight(), 1),
                                             false, 0xFF000000);
    host->context()->drawToBitmapData(backBuffer);
    picture.copyPixels(backBuffer, backBuffer.rect(), platform::geom::Point(host->viewPort().x, host->viewPort().y));
  }
  window.overlay().composeOnto(picture);
  platform::display::PNGWriter::write(picture, path);
  std::printf("drifton: screenshot saved to %s\n", path.c_str());
}

}  // namespace

Program::Program(CommandLine commandLine) : mCommandLine(std::move(commandLine)) {}

int Program::run() {
  const CommandLine& cl = mCommandLine;
  std::string why;
  if (!cl.screenshot.empty() && !writable(cl.screenshot, why))
    return fail(2, "cannot write the screenshot to " + cl.screenshot + ": " + why);
  if (!cl.recordAudio.empty() && !writable(cl.recordAudio, why))
    return fail(2, "cannot write the recording to " + cl.recordAudio + ": " + why);
  TapScript taps;
  if (!cl.tapsFile.empty()) {
    try {
      taps = TapScript::load(cl.tapsFile);
    } catch (const platform::Error& e) {
      return fail(2, e.message());
    }
  }
  if (!platform::NativeWindow::displayAvailable(cl.headless, why)) return fail(3, why);
  // A run without a window makes no sound either.
  if (cl.headless && !std::getenv("SDL_AUDIODRIVER")) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!cl.recordAudio.empty()) {
    platform::media::AudioCapture::start();
    // Opened now rather than at the first sound, so that a run which plays nothing still shows the
    // capture holding the mixer, and a run that could record nothing ends before its first frame.
    if (!platform::media::AudioDevice::open())
      return fail(1, "cannot record to " + cl.recordAudio +
                         ": no audio device could be opened: " + platform::media::AudioDevice::failure());
    if (!platform::media::AudioCapture::mixerTaken()) {
      platform::media::AudioDevice::close();
      return fail(1, "cannot record to " + cl.recordAudio + ": the mixer's output could not be taken");
    }
  }

  std::filesystem::path dataFolder =
      cl.dataDir.empty() ? platform::services::desktop::DesktopServices::defaultDataFolder() : std::filesystem::path(cl.dataDir);
  if (dataFolder.empty()) return fail(2, "no folder for the game's data; name one with --data-dir");
  try {
    platform::services::AtomicFile::makeFolders(dataFolder);
  } catch (const platform::Error& e) {
    return fail(2, e.message());
  }

  platform::Log::setSink([](std::string_view line) {
    std::fprintf(stderr, "trace: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  auto& application = platform::desktop::NativeApplication::nativeApplication();
  int code = 0;
  try {
    platform::NativeWindow::Options options;
    if (cl.width > 0) {
      options.width = cl.width;
      options.height = cl.height;
    }
#if DRIFTON_HAS_GAME
    if (!cl.demo) {
      // Smaller, the banner would cover buttons; a window asked smaller is opened at the smallest size.
      options.minWidth = game::GameArea::MIN_WINDOW_WIDTH;
      options.minHeight = game::GameArea::MIN_WINDOW_HEIGHT;
      if (options.width < options.minWidth || options.height < options.minHeight) {
        const int width = std::max(options.width, options.minWidth), height = std::max(options.height, options.minHeight);
        std::fprintf(stderr, "drifton: the game needs a window of at least %dx%d; --size %dx%d becomes %dx%d\n",
                     options.minWidth, options.minHeight, options.width, options.height, width, height);
        options.width = width;
        options.height = height;
      }
    }
#endif
    options.headless = cl.headless;
    platform::NativeWindow window(options);
    // The services draw on the window's stage: they go before it, however this block is left.
    struct ServicesGoFirst {
      ~ServicesGoFirst() { platform::services::Services::instance().reset(); }
    } servicesGoFirst;
    application.addEventListener(platform::events::NativeEvent::EXITING,
                                 platform::events::NativeListener([](platform::events::NativeEvent&) {
                                   platform::trace("[Program] exiting");
                                 }));
    auto overlay = platform::services::desktop::DesktopServices::install(
        dataFolder, window.stage(), [&window] { window.overlay().invalidate(); }, cl.headless);

    // The tweening library keeps its own clock on the native frame, so it runs even while the host is stopped.
    window.stage().addEventListener(platform::events::NativeEvent::ENTER_FRAME,
                                    platform::events::NativeListener([](platform::events::NativeEvent&) {
                                      engine::motion::Ticker::tick();
                                    }));
    // The game's one random source: the given seed; headless runs without one use 1 so they repeat,
    // windowed runs differ from play to play.
    const std::uint32_t seed = cl.seed ? *cl.seed : cl.headless ? 1u : std::random_device{}();
    game::Utils::setSeed(seed);
    DemoScene::setSeed(seed);
    game::ZuResourceManager::setEmbedded({EmbeddedFiles::bytes("preload.png"),
                                          EmbeddedFiles::bytes("digits_font_small.xml"),
                                          EmbeddedFiles::bytes("digits_font_big.xml"),
                                          EmbeddedFiles::bytes("text_font_small.xml"),
                                          EmbeddedFiles::bytes("text_font_big.xml")});
    std::unique_ptr<engine::core::Engine> demoHost;
    std::shared_ptr<game::Vandor> document;
#if DRIFTON_HAS_GAME
    if (!cl.demo) document = game::Vandor::start(window.stage());
#endif
    if (!document) {
      engine::core::Engine::handleLostContext(true);
      demoHost = std::make_unique<engine::core::Engine>(engine::core::RootClass::of<DemoScene>("app::DemoScene"),
                                                        &window.stage());
      // The statistics show the process's memory, which differs from run to run: not in reproducible runs.
      demoHost->showStats(!cl.headless);
      demoHost->start();
    }

    try {
      window.run(cl.frames, [&](int done) {
        taps.forFrame(done, [&](const TapScript::Tap& tap) {
          if (tap.back) return window.pressBackKey();
          for (const char* type :
               {platform::events::MouseEvent::MOUSE_DOWN, platform::events::MouseEvent::MOUSE_UP}) {
            platform::events::MouseEvent event(type, tap.x, tap.y, type == platform::events::MouseEvent::MOUSE_DOWN);
            window.stage().dispatchEvent(event);
          }
        });
      });
    } catch (...) {
      // Even a run that fails saves what lives only in memory before it stops.
      window.close();
      throw;
    }
    // A counted run ends as a closed window does.
    window.close();
    if (!cl.recordAudio.empty()) {
      platform::media::AudioCapture::writeWav(cl.recordAudio);
      std::printf("drifton: audio recorded to %s\n", cl.recordAudio.c_str());
    }
    if (!cl.screenshot.empty()) saveScreenshot(window, cl.screenshot);
    if (application.exitRequested()) code = application.exitCode();
#if DRIFTON_HAS_GAME
    if (document) window.stage().removeChild(document);
#endif
  } catch (const std::exception& e) {
    platform::Log::setSink(nullptr);
    return fail(1, e.what());
  }
  platform::Log::setSink(nullptr);
  return code;
}

}  // namespace app
