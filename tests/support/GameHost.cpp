/*
 * Runs the game on a hidden window under a fake clock, in one of two ways. One uses the program's
 * own start-up, pumped frame by frame until the resource manager reports the bundle loaded. The
 * other is a bare engine host given the game's stage measures, to which the test adds the bundle
 * and the state manager itself. Both constructors start the fake clock before the window, native
 * stage and host exist. `stop` and `stopProgram` undo the set-up: program first, then the
 * framework singletons and tweens, then the bundle, so the next host in the same process starts
 * from nothing. `frame`, `shoot` and `buttonsShown` drive, read back and inspect a host once it is
 * up.
 */
#include "tests/support/GameHost.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/StageMetrics.h"
#include "game/framework/Utils.h"
#include "game/framework/Vandor.h"
#include "game/framework/ZuButtonBase.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/display/PNGWriter.h"
#include "platform/display3D/Context3D.h"
#include "platform/events/NativeEvent.h"
#include "platform/filesystem/File.h"

namespace testsupport {

namespace {

// The fake clock only moves forward within a process, whatever ran before.
bool startFakeClock() {
  // Work queued on the main loop by an earlier host is dropped. When the clock is already fake it
  // restarts 1000 ahead of its current time, so a clock at 5000 goes on from 6000, and time never
  // runs backwards between hosts.
  platform::MainLoop::instance().clear();
  platform::Clock::setFakeTime((platform::Clock::isFake() ? platform::Clock::now() : 0) + 1000);
  engine::motion::Ticker::setClock(nullptr);
  // Returns a value only so it can initialise `fakeClockStarted`, the first member, ahead of the
  // surface.
  return true;
}

}  // namespace

StartedProgram startProgram(platform::display::Stage& nativeStage) {
  StartedProgram program;
  program.vandor = game::Vandor::start(nativeStage);
  program.overlay = std::make_unique<platform::services::desktop::ServiceOverlay>(nativeStage, nullptr);
  program.overlay->setBanner(true);
  return program;
}

// Members initialise in declaration order: clock, surface, native stage, program, `mOwnHost` (left
// empty here), then `host`. The comma expression resets the resource manager and hands it the
// embedded files before `startProgram` runs, and `host` is bound to the program's own engine.
GameHost::GameHost(int width, int height, const char* title, StartUp)
    : fakeClockStarted(startFakeClock()),
      surface({width, height, true, false, title}),
      nativeStage(&surface, width, height, 0x000000),
      program((game::ZuResourceManager::reset(), useEmbeddedFiles(true), startProgram(nativeStage))),
      host(program.vandor->getEngine()) {
  // The program's loop until the loaded game shows its first screen.
  for (int i = 0; i < 100000 && !game::ZuResourceManager::getInstance().isLoaded(); ++i) {
    // Each pass is one 1/60 s frame as the program sees it: clock, main loop work, ENTER_FRAME on
    // the native stage, then the ticker. The 100000 cap bounds the wait.
    platform::Clock::advanceFakeTime(1000.0 / 60);
    platform::MainLoop::instance().pump();
    platform::events::NativeEvent enterFrame(platform::events::NativeEvent::ENTER_FRAME);
    nativeStage.dispatchEvent(enterFrame);
    engine::motion::Ticker::tick();
  }
  // Kept so `stop` can drop it; without a loaded bundle, a manager and a top state the host counts
  // as not started.
  manager = game::ZuStateManager::getInstance();
  if (!game::ZuResourceManager::getInstance().isLoaded() || !manager || !manager->getTopState())
    throw std::runtime_error("the game did not start");
}

GameHost::GameHost(int width, int height, const char* title)
    : fakeClockStarted(startFakeClock()),
      surface({width, height, true, false, title}),
      nativeStage(&surface, width, height, 0x000000),
      mOwnHost(std::make_unique<engine::core::Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                                      &nativeStage)),
      host(*mOwnHost) {
  // Up to 100 passes of 2 ms of fake time, 200 ms in all, for the engine to get its root.
  for (int i = 0; i < 100 && !host.root(); ++i) {
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
  if (!host.root()) throw std::runtime_error("no GPU context");
  const auto metrics = game::StageMetrics::forScreen(width, height);
  game::Constants::SCREEN_HEIGHT = metrics.screenHeight;
  game::Constants::H_DIFF = metrics.hDiff;
  host.stage()->setStageWidth(metrics.stageWidth);
  host.stage()->setStageHeight(metrics.stageHeight);
  // The engine starts only after the stage has its width and height.
  host.start();
}

// Screens, textures and tweens go before the GPU context does.
GameHost::~GameHost() { stop(); }

void GameHost::stop() {
  // With a started program, the manager sits in the program's tree and leaves with it in
  // `stopProgram`. Only the bare host's manager, added by `startStateManager`, is taken off here.
  // A second call, as from the destructor after `stop`, finds the manager and program already
  // empty.
  if (manager && !program.vandor) manager->removeFromParent();
  manager.reset();
  stopProgram(nativeStage, program);
}

void stopProgram(platform::display::Stage& nativeStage, StartedProgram& program) {
  // The banner goes first, then the document object, then the framework singletons it used.
  program.overlay.reset();
  // The document object takes its screens, its assets and its engine host with it.
  if (program.vandor) nativeStage.removeChild(program.vandor);
  program.vandor.reset();
  game::ZuStateManager::reset();
  game::FrameworkLinks::reset();
  // Tweens left running would reach this host's objects from the next test's ticker.
  using engine::motion::Animation;
  // The loop relies on `_enabled(false, false)` taking the child out of its root's list, so each
  // pass removes the current first tween until the list is empty.
  for (auto* root : {Animation::_rootTimeline.get(), Animation::_rootFramesTimeline.get()})
    while (root && root->_first) root->_first->_enabled(false, false);
  // An empty embedded list and a reset leave the next host with no bundle.
  game::ZuResourceManager::setEmbedded({});
  game::ZuResourceManager::reset();
  platform::MainLoop::instance().clear();
}

std::vector<std::pair<std::shared_ptr<game::ZuButtonBase>, platform::geom::Rectangle>> buttonsShown(
    game::Vandor& vandor) {
  auto& host = vandor.getEngine();
  auto* stage = host.stage();
  const auto area = host.viewPort();
  // Stage units to window pixels; a 700-unit stage shown 140 pixels wide gives scaleX 0.2.
  const double scaleX = area.width / stage->stageWidth(), scaleY = area.height / stage->stageHeight();
  std::vector<std::pair<std::shared_ptr<game::ZuButtonBase>, platform::geom::Rectangle>> out;
  for (auto& widget : game::ZuStateManager::getInstance()->getTopState()->gui) {
    auto button = std::dynamic_pointer_cast<game::ZuButtonBase>(widget);
    // Needs a top state. Buttons below half their absolute alpha count as hidden, as do disabled
    // ones and ones off the stage.
    if (!button || !button->enabled || !button->stage() || game::Utils::AbsAlpha(*button) < 0.5) continue;
    bool shown = true;
    // Visible only when it and every ancestor up to the root are visible.
    for (const engine::display::DisplayObject* o = button.get(); o; o = o->parent()) shown &= o->visible();
    if (!shown) continue;
    // The picture, centred on the button.
    const auto m = button->getTransformationMatrix(stage);
    // Two corners of the picture are taken into stage space, then scaled and offset by the
    // viewport origin. Suppose a 100-wide picture sits at stage x 350 with scale 0.2 and area.x
    // 10. Its left corner is at stage x 300, giving window x 10 + 300 × 0.2 = 70, and its width is
    // 20.
    const auto topLeft = m.transformPoint({-button->picWidth / 2, -button->picHeight / 2});
    const auto bottomRight = m.transformPoint({button->picWidth / 2, button->picHeight / 2});
    out.emplace_back(button, platform::geom::Rectangle(area.x + topLeft.x * scaleX, area.y + topLeft.y * scaleY,
                                                       (bottomRight.x - topLeft.x) * scaleX,
                                                       (bottomRight.y - topLeft.y) * scaleY));
  }
  return out;
}

void GameHost::useEmbeddedFiles(bool withLaunchPicture) {
  // Without the launch picture its slot stays in the list as an empty string, so the four font
  // files keep their places.
  game::ZuResourceManager::setEmbedded({withLaunchPicture ? embeddedFile("preload.png") : "",
                                        embeddedFile("digits_font_small.xml"), embeddedFile("digits_font_big.xml"),
                                        embeddedFile("text_font_small.xml"), embeddedFile("text_font_big.xml")});
}

void GameHost::loadGameAssets(bool withLaunchPicture) {
  // Hooks are cleared before loading; the wait then runs up to 100000 passes of 1 ms of fake time.
  game::ZuResourceManager::setHooks({});
  useEmbeddedFiles(withLaunchPicture);
  auto& resources = game::ZuResourceManager::getInstance();
  resources.loadAll();
  for (int i = 0; i < 100000 && !resources.isLoaded(); ++i) {
    platform::Clock::advanceFakeTime(1);
    platform::MainLoop::instance().pump();
  }
  if (!resources.isLoaded()) throw std::runtime_error("the bundle did not load");
}

game::ZuStateManager& GameHost::startStateManager() {
  manager = game::ZuStateManager::getInstance();
  // The root is cast to Sprite, the root class the bare constructor gives the engine.
  static_cast<engine::display::Sprite*>(host.root())->addChild(manager);
  engine::motion::Ticker::tick();
  return *manager;
}

void GameHost::frame() {
  // The clock moves first, then the ticker, then the manager's update with a fixed 1/60 s,
  // whatever the clock says.
  platform::Clock::advanceFakeTime(1000.0 / 60);
  engine::motion::Ticker::tick();
  if (manager) manager->update(1.0 / 60);
}

void GameHost::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

std::shared_ptr<platform::display::BitmapData> GameHost::shoot(const std::string& path) {
  host.render();
  // At least 1 × 1 even when the back buffer has no size yet.
  auto picture = std::make_shared<platform::display::BitmapData>(std::max(host.backBufferWidth(), 1),
                                                                 std::max(host.backBufferHeight(), 1), false, 0xFF000000);
  host.context()->drawToBitmapData(*picture);
  if (program.vandor) {
    // The whole window: the game in its area, the bars beside it, the banner over it.
    auto window = std::make_shared<platform::display::BitmapData>(nativeStage.stageWidth(), nativeStage.stageHeight(),
                                                                  false, 0xFF000000);
    const auto& area = host.viewPort();
    // The game's back buffer is pasted at the viewport origin of a window-sized picture, and the
    // overlay is drawn over it.
    window->copyPixels(*picture, picture->rect(), platform::geom::Point(area.x, area.y));
    nativeStage.drawOverlay(*window);
    picture = window;
  }
  if (!path.empty()) platform::display::PNGWriter::write(*picture, path);
  return picture;
}

std::string GameHost::embeddedFile(const std::string& name) {
  // A missing file reads as an empty string.
  std::ifstream in(platform::filesystem::File::applicationDirectory().resolvePath("embedded/" + name).nativePath(),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testsupport
