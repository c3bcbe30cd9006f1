// The game's start-up on a headless window, at asset scale 1 and 2: from building the document object
// to the first drawn frame, and to the end of loading every asset of the bundle (fonts registered,
// first screen on its way). Real time; services absent (every call fails inside its guard).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/animation/Ticker.h"
#include "engine/gpu/Engine.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/Vandor.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "platform/GLSurface.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/display/Stage.h"
#include "platform/events/NativeEvent.h"
#include "platform/filesystem/File.h"
#include "platform/services/Services.h"
#include "platform/system/Capabilities.h"

namespace {

// Reads the whole file as bytes; a file that fails to open yields an empty string, since the
// iterator range is then empty.
std::string embedded(const std::string& name) {
  std::ifstream in(platform::filesystem::File::applicationDirectory().resolvePath("embedded/" + name).nativePath(),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void run(int resolutionX, int resolutionY) {
  using Clock = std::chrono::steady_clock;
  // The resolution is set before the resource manager's reset, so the manager built afterwards
  // sees it.
  platform::system::Capabilities::setScreenResolution(resolutionX, resolutionY);
  game::ZuResourceManager::reset();
  // The preload picture and bitmap fonts are supplied before Vandor starts.
  game::ZuResourceManager::setEmbedded({embedded("preload.png"), embedded("digits_font_small.xml"),
                                        embedded("digits_font_big.xml"), embedded("text_font_small.xml"),
                                        embedded("text_font_big.xml")});
  platform::GLSurface surface({540, 960, true, false, "bench"});
  platform::display::Stage nativeStage(&surface, 540, 960);

  // The clock starts before Vandor::start, so building the document object counts.
  const auto start = Clock::now();
  auto vandor = game::Vandor::start(nativeStage);
  double firstFrame = -1, loaded = -1;
  // Each pass plays one frame by hand: deferred calls, the native enter-frame, then tweens; after
  // 100000 passes without loading ending the run throws.
  for (int pass = 0; pass < 100000 && loaded < 0; ++pass) {
    platform::MainLoop::instance().pump();
    platform::events::NativeEvent enterFrame(platform::events::NativeEvent::ENTER_FRAME);
    nativeStage.dispatchEvent(enterFrame);
    engine::motion::Ticker::tick();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The first frame is the first pass after which the engine has a root.
    if (firstFrame < 0 && vandor->getEngine().root()) firstFrame = ms;
    if (game::ZuResourceManager::getInstance().isLoaded()) loaded = ms;
  }
  if (loaded < 0) throw std::runtime_error("loading did not end");
  std::printf("Start-up at scale %d (resolution %d x %d, window 540 x 960 headless)\n",
              game::ZuResourceManager::getInstance().scaleFactor(), resolutionX, resolutionY);
  std::printf("  to the first frame: %.1f ms\n", firstFrame);
  std::printf("  to the end of loading: %.1f ms\n", loaded);

  // Singletons are reset so the second resolution starts from nothing; clearing the main loop
  // stops the first run's pending deferred calls from firing in the second.
  game::ZuStateManager::reset();
  game::ZuResourceManager::reset();  // its textures go while the context lives
  game::FrameworkLinks::reset();
  nativeStage.removeChild(vandor);
  vandor.reset();
  game::AdsManager::reset();
  game::AchievementsManager::reset();
  game::GameData::reset();
  game::ZuSoundManager::reset();
  platform::MainLoop::instance().clear();
}

}  // namespace

int main() {
  // Without a display the SDL offscreen driver is chosen; overwrite 0 keeps a driver already set.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const auto data = std::filesystem::temp_directory_path() / "drifton-startup-bench";
  std::filesystem::create_directories(data);
  // A throwaway data folder for services, removed on success; an exception returns before removal.
  platform::services::Services::instance().setDataFolder(data);
  // Log lines are dropped so writing them takes no part in the timings.
  platform::Log::setSink([](std::string_view) {});
  try {
    run(640, 1136);
    run(1536, 2048);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "StartUpBench: %s\n", e.what());
    return 1;
  }
  std::filesystem::remove_all(data);
  return 0;
}
