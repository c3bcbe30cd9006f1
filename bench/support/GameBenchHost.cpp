/*
 * Sets up the benchmark host and loads the game bundle, all on the fake clock. The constructor
 * waits for the engine's root by advancing fake time between pumps. It then applies the game's
 * stage metrics for the window size and starts the engine. loadGameAssets gives the resource
 * manager the embedded font files read from the source tree, then pumps on fake time until
 * everything has loaded.
 */
#include "bench/support/GameBenchHost.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/StageMetrics.h"
#include "game/framework/ZuResourceManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"

namespace bench {

GameBenchHost::GameBenchHost(int width, int height, const char* title)
    : surface({width, height, true, false, title}),
      nativeStage(&surface, width, height),
      host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &nativeStage) {
  platform::Clock::setFakeTime(1000);
  for (int i = 0; i < 100 && !host.root(); ++i) {
    // Fake time moves 2 units before each pump, so every pump sees time advance.
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
  if (!host.root()) throw std::runtime_error("no GPU context");
  const auto metrics = game::StageMetrics::forScreen(width, height);
  // These constants are globals, so a second host of a different size overwrites them for all code
  // that reads them.
  game::Constants::SCREEN_HEIGHT = metrics.screenHeight;
  game::Constants::H_DIFF = metrics.hDiff;
  host.stage()->setStageWidth(metrics.stageWidth);
  host.stage()->setStageHeight(metrics.stageHeight);
  // The engine starts only after the stage has its final width and height.
  host.start();
}

void GameBenchHost::loadGameAssets() {
  game::ZuResourceManager::setEmbedded({"", embeddedFile("digits_font_small.xml"), embeddedFile("digits_font_big.xml"),
                                        embeddedFile("text_font_small.xml"), embeddedFile("text_font_big.xml")});
  auto& resources = game::ZuResourceManager::getInstance();
  resources.loadAll();
  // The wait is bounded at 100000 pumps, one fake-clock unit each; if loading still has not
  // finished, the throw below reports it.
  for (int i = 0; i < 100000 && !resources.isLoaded(); ++i) {
    platform::Clock::advanceFakeTime(1);
    platform::MainLoop::instance().pump();
  }
  if (!resources.isLoaded()) throw std::runtime_error("the bundle did not load");
}

std::string GameBenchHost::embeddedFile(const std::string& name) {
  // A missing file leaves the stream failed and yields an empty string, not an exception.
  std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/bundle/embedded/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace bench
