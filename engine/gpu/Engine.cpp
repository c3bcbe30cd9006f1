/*
 * Hosts one scene on a native stage and GPU surface. The constructor validates its arguments,
 * builds the scene stage, touch processor, juggler and render support, registers native listeners,
 * and then either shares the surface's existing context or requests one by trying profiles in
 * order. When the context arrives, initialize configures it and creates the root once. Each
 * enterFrame then advances time and renders, unless the context is shared. Live hosts are listed
 * in sAll and the one events act for is sCurrent; dispose undoes the registrations, and the
 * destructor calls it only while the host is listed.
 */
#include "engine/gpu/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Juggler.h"
#include "engine/content/StatsDisplay.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/MissingContextError.h"
#include "engine/gpu/TouchMarker.h"
#include "engine/scene/DisplayObject.h"
#include "engine/scene/KeyboardEvent.h"
#include "engine/scene/ResizeEvent.h"
#include "engine/scene/Stage.h"
#include "engine/scene/SystemUtil.h"
#include "engine/scene/TouchProcessor.h"
#include "platform/ByteArray.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/Number.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFieldView.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/display3D/Stage3D.h"
#include "platform/events/ErrorEvent.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/system/Capabilities.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Multitouch.h"

namespace engine::core {

using platform::Variant;
using platform::geom::Rectangle;
using platform::events::NativeEvent;
using platform::events::NativeListener;
namespace d3 = platform::display3D;

namespace {
// Per-surface data, shared by every host on one surface.
std::map<const d3::Stage3D*, std::shared_ptr<ContextData>>& contextDataMap() {
  // Keyed by surface. The constructor stores fresh data for its surface, so every host on that
  // surface starts from an empty program registry.
  static std::map<const d3::Stage3D*, std::shared_ptr<ContextData>> sContextData;
  return sContextData;
}

// The clock value is divided by 1000 to give the seconds that frame timing and advanceTime work
// in.
double clockSeconds() { return platform::getTimer() / 1000.0; }
}  // namespace

// The profiles still to try and the listeners of one context request.
struct Engine::ContextRequest {
  // Profiles not yet tried, front first. currentProfile is the one last requested, and it becomes
  // mProfile when that request succeeds.
  std::vector<std::string> profiles;
  std::string currentProfile;
  std::string renderMode;
  NativeListener onCreated;
  NativeListener onError;
};

Engine::Engine(RootClass rootClass, platform::display::Stage* stage, const Rectangle* viewPort,
               d3::Stage3D* stage3D, const std::string& renderMode, const Variant& profile) {
  // These checks run before the host is listed or made current, so a throw here leaves nothing
  // registered.
  if (!stage) throw platform::ArgumentError("Stage must not be null");
  if (!rootClass) throw platform::ArgumentError("Root class must not be null");
  // Refuse a bad profile before anything is registered.
  if (!profile.isString() && !profile.isArray())
    throw platform::ArgumentError("Profile must be of type 'String' or 'Array'");
  if (profile.isArray() && profile.arrayPtr()->empty())
    throw platform::ArgumentError("Profile list must not be empty");

  // Without a viewport the whole native stage is used; a 1024 x 768 stage gives 0, 0, 1024, 768.
  mViewPort = viewPort ? *viewPort : Rectangle(0, 0, stage->stageWidth(), stage->stageHeight());
  // at(0) throws when the native stage has no surface.
  if (!stage3D) stage3D = stage->stage3Ds().at(0).get();

  utils::SystemUtil::initialize();
  // Listed and made current early, so the dispose in the catch below finds this host alive and
  // undoes the registration.
  sAll.push_back(this);
  makeCurrent();

  mRootClass = std::move(rootClass);
  mPreviousViewPort.setTo(0, 0, 0, 0);
  mStage3D = stage3D;

  // The scene stage takes the viewport size in whole units, so scene units start out equal to
  // viewport pixels.
  mStage = std::make_shared<display::Stage>(platform::toInt32(mViewPort.width), platform::toInt32(mViewPort.height),
                                            stage->color());

  mNativeOverlay = std::make_shared<platform::display::Sprite>();
  mNativeStage = stage;
  mNativeStage->addChild(mNativeOverlay);
  mNativeStageContentScaleFactor = 1.0;

  events::TouchProcessor::setMarkerFactory([] { return std::make_shared<events::TouchMarker>(); });
  mTouchProcessor = std::make_shared<events::TouchProcessor>(mStage);
  mJuggler = std::make_unique<animation::Juggler>();
  mAntiAliasing = 0;
  mSimulateMultitouch = false;
  mEnableErrorChecking = false;
  mSupportHighResolutions = false;
  mLastFrameTimestamp = clockSeconds();
  mSupport = std::make_unique<RenderSupport>();

  contextDataMap()[mStage3D] = std::make_shared<ContextData>();

  mNativeStage->setScaleMode("noScale");
  mNativeStage->setAlign("TL");

  registerNativeListeners();

  // startContext can throw: for "auto" or a list with a shared context, or when the only profile's
  // request fails.
  try {
    startContext(renderMode, profile);
  } catch (...) {
    // A constructor that throws leaves no host behind: nothing registered, not current, not listed.
    dispose();
    throw;
  }
}

void Engine::startContext(const std::string& renderMode, const Variant& profile) {
  // A surface whose context exists and does not report "Disposed" is shared instead of requesting
  // a new one.
  d3::Context3D* existing = mStage3D->context3D().get();
  if (existing && existing->driverInfo() != "Disposed") {
    // Sharing needs one concrete profile, so "auto" and profile lists are refused.
    if ((profile.isString() && profile.string() == "auto") || profile.isArray())
      throw platform::ArgumentError("When sharing the context3D, the actual profile has to be supplied");
    // The existing context's own profile wins; the given string is used only when the context
    // reports none.
    mProfile = !existing->profile().empty() ? existing->profile() : profile.string();
    mShareContext = true;
    // Initialization runs 1 ms later, after the constructor has returned, so listeners added to
    // the new host in the meantime receive "context3DCreate" and "rootCreated".
    mTimers.push_back(platform::setTimeout([this] { initialize(); }, 1));
  } else {
    mShareContext = false;
    requestContext3D(mStage3D, renderMode, profile);
  }
}

Engine::~Engine() {
  // A host that was already disposed is not disposed twice.
  if (isAlive(this)) dispose();
}

bool Engine::isAlive(const Engine* engine) { return std::find(sAll.begin(), sAll.end(), engine) != sAll.end(); }

void Engine::registerNativeListeners() {
  mTouchListener = NativeListener::member(this, &Engine::onTouch);
  mEnterFrameListener = NativeListener::member(this, &Engine::onEnterFrame);
  mKeyListener = NativeListener::member(this, &Engine::onKey);
  mResizeListener = NativeListener::member(this, &Engine::onResize);
  mMouseLeaveListener = NativeListener::member(this, &Engine::onMouseLeave);
  mContextCreatedListener = NativeListener::member(this, &Engine::onContextCreated);
  mStage3DErrorListener = NativeListener::member(this, &Engine::onStage3DError);

  // The touch types are computed the same way here and in removeNativeListeners.
  for (const auto& type : touchEventTypes()) mNativeStage->addEventListener(type, mTouchListener, 0);
  mNativeStage->addEventListener("enterFrame", mEnterFrameListener, 0);
  mNativeStage->addEventListener("keyDown", mKeyListener, 0);
  mNativeStage->addEventListener("keyUp", mKeyListener, 0);
  mNativeStage->addEventListener("resize", mResizeListener, 0);
  mNativeStage->addEventListener("mouseLeave", mMouseLeaveListener, 0);
  // The host's own listeners use priority 10 and the request listeners use 100. The fallback logic
  // therefore runs first and can stop an error or a software context before onStage3DError or
  // onContextCreated sees it.
  mStage3D->addEventListener("context3DCreate", mContextCreatedListener, 10);
  mStage3D->addEventListener("error", mStage3DErrorListener, 10);
}

void Engine::removeNativeListeners() {
  mNativeStage->removeEventListener("enterFrame", mEnterFrameListener);
  mNativeStage->removeEventListener("keyDown", mKeyListener);
  mNativeStage->removeEventListener("keyUp", mKeyListener);
  mNativeStage->removeEventListener("resize", mResizeListener);
  mNativeStage->removeEventListener("mouseLeave", mMouseLeaveListener);
  mStage3D->removeEventListener("context3DCreate", mContextCreatedListener);
  mStage3D->removeEventListener("error", mStage3DErrorListener);
  for (const auto& type : touchEventTypes()) mNativeStage->removeEventListener(type, mTouchListener);
  // Pending request listeners are removed and the request is released. Its closures hold it only
  // weakly, so any of them still scheduled then return early.
  if (mContextRequest) {
    mStage3D->removeEventListener("context3DCreate", mContextRequest->onCreated);
    mStage3D->removeEventListener("error", mContextRequest->onError);
    mContextRequest.reset();
  }
}

// Context request with profile fallback

void Engine::requestContext3D(d3::Stage3D* stage3D, const std::string& renderMode, const Variant& profile) {
  auto request = std::make_shared<ContextRequest>();
  request->renderMode = renderMode;
  if (profile.isString()) {
    // "auto" expands to four profiles, tried in that order.
    if (profile.string() == "auto")
      request->profiles = {"standard", "baselineExtended", "baseline", "baselineConstrained"};
    else
      request->profiles = {profile.string()};
  } else {
    // Each array item is converted to a string; the constructor has already refused an empty
    // array.
    for (const auto& p : *profile.arrayPtr()) request->profiles.push_back(p.toString());
  }
  mContextRequest = request;
  // Closures hold the request weakly, so resetting mContextRequest frees it and stops all further
  // fallback work.
  std::weak_ptr<ContextRequest> weak = request;

  // Runs the next profile; a failing platform call moves on 1 ms later, or propagates after the last.
  auto requestNextProfile = std::make_shared<std::function<void()>>();
  // The retry function refers to itself only weakly through scheduleNext, which avoids a cycle.
  // mRequestNextProfile holds the strong reference, and dispose resets it so that pending timeouts
  // find nothing to run.
  std::weak_ptr<std::function<void()>> weakNext = requestNextProfile;
  auto scheduleNext = [this, weakNext] {
    mTimers.push_back(platform::setTimeout([weakNext] {
      if (auto next = weakNext.lock()) (*next)();
    }, 1));
  };
  *requestNextProfile = [weak, stage3D, scheduleNext] {
    auto req = weak.lock();
    if (!req || req->profiles.empty()) return;
    // Takes the front profile. With "auto", the first call requests "standard" and leaves three.
    req->currentProfile = req->profiles.front();
    req->profiles.erase(req->profiles.begin());
    try {
      stage3D->requestContext3D(req->renderMode, req->currentProfile);
    } catch (const std::exception&) {
      // Only the last profile's failure propagates; on the first call that failure reaches the
      // constructor, which disposes the host and rethrows.
      if (req->profiles.empty()) throw;
      scheduleNext();
    }
  };
  // Unhooks both request listeners, and clears mContextRequest only if it still points to this
  // request.
  auto onFinished = [this, stage3D, weak] {
    if (auto req = weak.lock()) {
      stage3D->removeEventListener("context3DCreate", req->onCreated);
      stage3D->removeEventListener("error", req->onError);
      if (mContextRequest == req) mContextRequest.reset();
    }
  };
  // While profiles remain, the error is stopped before onStage3DError and the next profile is
  // requested 1 ms later. After the last profile the request is dropped and the event passes on to
  // onStage3DError.
  auto onError = [weak, scheduleNext, onFinished](NativeEvent& event) {
    auto req = weak.lock();
    if (!req) return;
    if (!req->profiles.empty()) {
      event.stopImmediatePropagation();
      scheduleNext();
    } else {
      onFinished();
    }
  };
  request->onError = NativeListener(onError);
  request->onCreated = NativeListener([this, weak, stage3D, onError, onFinished](NativeEvent& event) {
    auto req = weak.lock();
    if (!req) return;
    auto context = stage3D->context3D();
    // With render mode "auto", a context whose driver info contains "Software" is treated as a
    // failure while profiles remain. It is stopped before onContextCreated, and the next profile
    // is tried. On the last profile a software context is accepted.
    if (req->renderMode == "auto" && !req->profiles.empty() && context &&
        context->driverInfo().find("Software") != std::string::npos) {
      onError(event);
    } else {
      // Records the profile that succeeded; updateViewPort checks it for "baselineConstrained".
      mProfile = req->currentProfile;
      onFinished();
    }
  });
  mStage3D->addEventListener("context3DCreate", request->onCreated, 100);
  mStage3D->addEventListener("error", request->onError, 100);
  mRequestNextProfile = requestNextProfile;
  (*requestNextProfile)();
}

// Initialization

void Engine::initialize() {
  // Made current first, so code run during root creation finds this host through the statics.
  makeCurrent();
  initializeGraphicsAPI();
  initializeRoot();
  mTouchProcessor->setSimulateMultitouch(mSimulateMultitouch);
  mLastFrameTimestamp = clockSeconds();
}

void Engine::initializeGraphicsAPI() {
  mContext = mStage3D->context3D();
  mContext->setEnableErrorChecking(mEnableErrorChecking);
  // Registered programs belong to the previous context, so the per-surface registry is emptied on
  // every context creation and shaders must be registered again.
  programs().clear();
  platform::trace("[Engine] Initialization complete.");
  platform::trace("[Engine] Display Driver: " + mContext->driverInfo());
  // Forced so that the new context's back buffer is configured even when the viewport has not
  // changed.
  updateViewPort(true);
  dispatchEventWith("context3DCreate", false, platform::Variant(mContext));
}

void Engine::initializeRoot() {
  // On a context restore the existing root is kept; only the first initialization creates it.
  if (mRoot) return;
  auto object = mRootClass.create();
  auto root = std::dynamic_pointer_cast<display::DisplayObject>(object);
  // A created object that is not a DisplayObject is refused, and the message names the root class.
  if (!root) throw platform::Error("Invalid root class: " + mRootClass.name);
  mRoot = root;
  // Inserted at index 0, so the root lies beneath anything else on the stage, such as the stats
  // display.
  mStage->addChildAt(mRoot, 0);
  dispatchEventWith("rootCreated", false, Variant(std::static_pointer_cast<platform::Object>(mRoot)));
}

// Settings

void Engine::makeCurrent() { sCurrent = this; }

void Engine::start() {
  // The timestamp is reset so the first frame after starting does not count the time spent
  // stopped.
  mStarted = mRendering = true;
  mLastFrameTimestamp = clockSeconds();
}

void Engine::stop(bool suspendRendering) {
  mStarted = false;
  // stop(false) keeps drawing frames without advancing time; stop(true) suspends both.
  mRendering = !suspendRendering;
}

void Engine::dispose() {
  // A second call returns at once because the host is no longer listed.
  if (!isAlive(this)) return;
  stop(true);
  // Cancels pending timeouts, such as the deferred initialize and profile retries, so none of them
  // runs on a disposed host.
  for (uint32_t id : mTimers) platform::clearTimeout(id);
  mTimers.clear();
  mRequestNextProfile.reset();
  removeNativeListeners();
  mNativeStage->removeChild(mNativeOverlay);

  if (mStage) mStage->dispose();
  if (mSupport) mSupport->dispose();
  if (mTouchProcessor) mTouchProcessor->dispose();
  // sCurrent is cleared only when it points to this host.
  if (sCurrent == this) sCurrent = nullptr;
  // A shared context belongs to its owner and is left undisposed.
  if (mContext && !mShareContext) mContext->dispose(false);
  // Removed from sAll last, so isAlive stays true while the steps above run.
  sAll.erase(std::remove(sAll.begin(), sAll.end(), this), sAll.end());
}

// at() throws when the surface has no data.
ContextData& Engine::contextData() const { return *contextDataMap().at(mStage3D); }

std::map<std::string, std::shared_ptr<d3::Program3D>>& Engine::programs() const { return contextData().programs; }

int32_t Engine::backBufferWidth() const { return platform::toInt32(mClippedViewPort.width); }
int32_t Engine::backBufferHeight() const { return platform::toInt32(mClippedViewPort.height); }
// The native scale factor is converted to a whole number; 2.0 gives 2.
int32_t Engine::backBufferPixelsPerPoint() const { return platform::toInt32(mNativeStageContentScaleFactor); }

void Engine::simulateMultitouch(bool value) {
  mSimulateMultitouch = value;
  // Applied now only when a context exists; otherwise initialize passes the stored value on.
  if (mContext) mTouchProcessor->setSimulateMultitouch(value);
}

void Engine::enableErrorChecking(bool value) {
  mEnableErrorChecking = value;
  if (mContext) mContext->setEnableErrorChecking(value);
}

void Engine::antiAliasing(int32_t value) {
  if (mAntiAliasing == value) return;
  mAntiAliasing = value;
  // With a valid context the back buffer is reconfigured at once; otherwise initialize applies the
  // value through its forced updateViewPort.
  if (contextValid()) updateViewPort(true);
}

void Engine::supportHighResolutions(bool value) {
  if (mSupportHighResolutions == value) return;
  mSupportHighResolutions = value;
  if (contextValid()) updateViewPort(true);
}

double Engine::contentScaleFactor() const {
  // Example: a viewport 2048 wide over a stage 1024 wide, with a native factor of 1, gives 2.0.
  return mViewPort.width * mNativeStageContentScaleFactor / mStage->stageWidth();
}

void Engine::touchProcessor(std::shared_ptr<events::TouchProcessor> value) {
  if (value == mTouchProcessor) return;
  if (mTouchProcessor) mTouchProcessor->dispose();
  mTouchProcessor = std::move(value);
}

// A context that reports "Disposed" counts as lost.
bool Engine::contextValid() const { return mContext && mContext->driverInfo() != "Disposed"; }

// Statics

d3::Context3D* Engine::currentContext() { return sCurrent ? sCurrent->context() : nullptr; }

animation::Juggler* Engine::currentJuggler() { return sCurrent ? &sCurrent->juggler() : nullptr; }

double Engine::currentContentScaleFactor() { return sCurrent ? sCurrent->contentScaleFactor() : 1.0; }

bool Engine::multitouchEnabled() { return platform::ui::Multitouch::inputMode() == "touchPoint"; }

// Refused while any host is current, since the touch event types are fixed when a host registers.
void Engine::multitouchEnabled(bool value) {
  if (sCurrent)
    throw platform::IllegalOperationError("'multitouchEnabled' must be set before Engine instance is created");
  platform::ui::Multitouch::setInputMode(value ? "touchPoint" : "none");
}

void Engine::handleLostContext(bool value) {
  if (sCurrent)
    throw platform::IllegalOperationError("'handleLostContext' must be set before Engine instance is created");
  sHandleLostContext = value;
}

// Frame

void Engine::onEnterFrame(NativeEvent&) {
  // With a shared context the owner drives frames, so this host only keeps its overlay aligned.
  if (!mShareContext) {
    if (mStarted)
      nextFrame();
    else if (mRendering)
      render();
  }
  updateNativeOverlay();
}

void Engine::nextFrame() {
  const double now = clockSeconds();
  double passedTime = now - mLastFrameTimestamp;
  mLastFrameTimestamp = now;
  // Long gaps are clamped; 3.2 s since the last frame is advanced as 1 s.
  if (passedTime > 1.0) passedTime = 1.0;
  advanceTime(passedTime);
  render();
}

void Engine::advanceTime(double passedTime) {
  if (!contextValid()) return;
  // Made current so that scene code using the statics refers to this host during the step.
  makeCurrent();
  mTouchProcessor->advanceTime(passedTime);
  mStage->advanceTime(passedTime);
  mJuggler->advanceTime(passedTime);
}

void Engine::render() {
  if (!contextValid()) return;
  makeCurrent();
  updateViewPort();
  // A viewport clipped to nothing (a minimised window) has no back buffer to draw into.
  if (!mHasClippedViewPort) return;
  mSupport->nextFrame();

  // Factors from stage units to viewport pixels; a viewport of 2048 over a stage of 1024 gives 2.
  const double scaleX = mViewPort.width / mStage->stageWidth();
  const double scaleY = mViewPort.height / mStage->stageHeight();

  mContext->setDepthTest(false, "always");
  mContext->setCulling("none");

  mSupport->renderTarget(nullptr);
  const auto camera = mStage->cameraPosition();
  // A viewport that starts left of or above the native stage has its hidden part skipped. For
  // example, x = -100 at scale 2 starts the projection at 50 stage units, and the width covers
  // only the clipped part.
  mSupport->setProjectionMatrix(mViewPort.x < 0 ? -mViewPort.x / scaleX : 0.0,
                                mViewPort.y < 0 ? -mViewPort.y / scaleY : 0.0, mClippedViewPort.width / scaleX,
                                mClippedViewPort.height / scaleY, mStage->stageWidth(), mStage->stageHeight(),
                                &camera);

  // With a shared context the owner clears the buffer and presents it.
  if (!mShareContext) RenderSupport::clearContext(mStage->color(), 1.0);

  mStage->render(*mSupport, 1.0);
  // Flushes the last open batch before the draw count is read for the stats display.
  mSupport->finishQuadBatch();

  if (mStatsDisplay) mStatsDisplay->drawCount(mSupport->drawCount());
  if (!mShareContext) mContext->present();
}

void Engine::updateViewPort(bool forceUpdate) {
  // An unchanged viewport skips reconfiguring. After a clip to nothing the previous values are
  // NaN, every comparison fails, and the next call runs again.
  if (!forceUpdate && mPreviousViewPort.width == mViewPort.width && mPreviousViewPort.height == mViewPort.height &&
      mPreviousViewPort.x == mViewPort.x && mPreviousViewPort.y == mViewPort.y)
    return;

  mPreviousViewPort.setTo(mViewPort.x, mViewPort.y, mViewPort.width, mViewPort.height);
  // Clipped to the native stage; a viewport 0, 0, 1200, 800 on a 1024 x 768 stage gives 1024 x
  // 768.
  mClippedViewPort = mViewPort.intersection(Rectangle(0, 0, mNativeStage->stageWidth(), mNativeStage->stageHeight()));

  if (platform::toInt32(mClippedViewPort.width) < 1 || platform::toInt32(mClippedViewPort.height) < 1) {
    // Nothing to configure; look again at the next frame, without touching the back buffer.
    mHasClippedViewPort = false;
    mPreviousViewPort.setTo(NAN, NAN, NAN, NAN);
    return;
  }
  mHasClippedViewPort = true;
  // The back buffer of a shared context belongs to its owner, so only the clip state is kept here.
  if (mShareContext) return;

  // For "baselineConstrained", a 32 x 32 back buffer is configured first, before the real size.
  if (mProfile == "baselineConstrained") configureBackBuffer(32, 32, mAntiAliasing, false);

  mStage3D->x = mClippedViewPort.x;
  mStage3D->y = mClippedViewPort.y;

  configureBackBuffer(platform::toInt32(mClippedViewPort.width), platform::toInt32(mClippedViewPort.height),
                      mAntiAliasing, false, mSupportHighResolutions);

  // With high resolutions the native contents scale factor is kept, and contentScaleFactor and
  // backBufferPixelsPerPoint read it.
  mNativeStageContentScaleFactor = mSupportHighResolutions ? mNativeStage->contentsScaleFactor() : 1.0;
}

void Engine::configureBackBuffer(int32_t width, int32_t height, int32_t antiAlias, bool enableDepthAndStencil,
                                 bool wantsBestResolution) {
  mContext->configureBackBuffer(width, height, antiAlias, enableDepthAndStencil, wantsBestResolution);
}

void Engine::updateNativeOverlay() {
  // Places and scales the overlay so that its stage units match the scene's units on screen.
  mNativeOverlay->setX(mViewPort.x);
  mNativeOverlay->setY(mViewPort.y);
  mNativeOverlay->setScaleX(mViewPort.width / mStage->stageWidth());
  mNativeOverlay->setScaleY(mViewPort.height / mStage->stageHeight());
}

// Statistics

bool Engine::showStats() const { return mStatsDisplay && mStatsDisplay->parent(); }

void Engine::showStats(bool value) {
  if (value == showStats()) return;
  if (value) {
    if (mStatsDisplay)
      mStage->addChild(mStatsDisplay);
    else
      showStatsAt();
  } else {
    // Reached only while shown, so mStatsDisplay exists here.
    mStatsDisplay->removeFromParent();
  }
}

events::EventListener Engine::oneShot(std::function<void()> action, const std::string& type) {
  // Identified by a token the closure owns, so it can remove itself without holding itself alive.
  auto token = std::make_shared<char>();
  platform::FunctionKey key;
  key.object = token.get();
  return events::EventListener::withKey(key, [this, token, key, type, action] {
    // The action is copied before removal, because removing the listener may destroy this closure
    // and its captures.
    const auto run = action;
    // A listener with the same key and an empty body matches the registered one and removes it.
    removeEventListener(type, events::EventListener::withKey(key, [] {}));
    run();
  });
}

void Engine::showStatsAt(const std::string& hAlign, const std::string& vAlign, double scale) {
  // Without a context, the call waits for "rootCreated", which initialize dispatches after the
  // context arrives, and then runs once.
  if (!mContext) {
    // Show it as soon as there is something to draw it with.
    addEventListener("rootCreated", oneShot([this, hAlign, vAlign, scale] { showStatsAt(hAlign, vAlign, scale); },
                                            "rootCreated"));
    return;
  }
  if (!mStatsDisplay) {
    mStatsDisplay = std::make_shared<display::StatsDisplay>();
    mStatsDisplay->setTouchable(false);
    mStage->addChild(mStatsDisplay);
  }
  const int32_t stageWidth = mStage->stageWidth();
  const int32_t stageHeight = mStage->stageHeight();
  mStatsDisplay->setScaleY(scale);
  mStatsDisplay->setScaleX(scale);

  // Any hAlign other than "left" or "right" centres the display; a stage 1024 wide and a display
  // 200 wide give x = 412.
  if (hAlign == "left")
    mStatsDisplay->setX(0);
  else if (hAlign == "right")
    mStatsDisplay->setX(stageWidth - mStatsDisplay->width());
  else
    mStatsDisplay->setX(platform::toInt32((stageWidth - mStatsDisplay->width()) * 0.5));

  if (vAlign == "top")
    mStatsDisplay->setY(0);
  else if (vAlign == "bottom")
    mStatsDisplay->setY(stageHeight - mStatsDisplay->height());
  else
    mStatsDisplay->setY(platform::toInt32((stageHeight - mStatsDisplay->height()) * 0.5));
}

// Lost context and errors

void Engine::onContextCreated(NativeEvent& event) {
  // With lost-context handling off, any context creation after the first is fatal. Propagation
  // stops so later listeners do not act on the new context.
  if (!sHandleLostContext && mContext) {
    event.stopImmediatePropagation();
    stopWithFatalError("The application lost the device context!");
    platform::trace("[Engine] Enable 'Engine.handleLostContext' to avoid this error.");
  } else {
    initialize();
  }
}

void Engine::onStage3DError(NativeEvent& event) {
  auto* error = event.as<platform::events::ErrorEvent>();
  // Error ID 3702 gets the availability message; the setting it names depends on the player type.
  if (error && error->errorID() == 3702) {
    const std::string mode = platform::system::Capabilities::playerType() == "Desktop" ? "renderMode" : "wmode";
    stopWithFatalError("Context3D not available! Possible reasons: wrong " + mode + " or missing device support.");
  } else {
    stopWithFatalError("Stage3D error: " + (error ? error->text() : event.toString()));
  }
}

void Engine::stopWithFatalError(const std::string& message) {
  // The error screen is built in stage units on the overlay, which updateNativeOverlay scales to
  // the viewport.
  const double stageWidth = mStage->stageWidth();
  const double stageHeight = mStage->stageHeight();

  auto background = std::make_shared<platform::display::Shape>();
  background->graphics().beginFill(0x000000, 0.8);
  background->graphics().drawRect(0, 0, stageWidth, stageHeight);
  background->graphics().endFill();

  platform::text::TextFormat textFormat("Verdana", 14, 0xFFFFFF);
  textFormat.align = "center";

  auto textField = std::make_shared<platform::display::TextFieldView>();
  textField->setDefaultTextFormat(textFormat);
  textField->setWordWrap(true);
  textField->setWidth(stageWidth * 0.75);
  textField->setAutoSize("center");
  textField->setText(message);
  textField->setX((stageWidth - textField->width()) * 0.5);
  textField->setY((stageHeight - textField->height()) * 0.5);
  textField->setBackground(true);
  textField->setBackgroundColor(0x550000);

  updateNativeOverlay();
  mNativeOverlay->addChild(background);
  mNativeOverlay->addChild(textField);
  // Stops and suspends rendering. enterFrame still keeps the overlay with its message aligned.
  stop(true);

  platform::trace("[Engine] " + message);
  dispatchEventWith("fatalError", false, Variant(message));
}

// Input

std::vector<std::string> Engine::touchEventTypes() const {
  std::vector<std::string> types;
  // Touch events come with multitouch, and mouse events come without it or when a cursor exists,
  // so both kinds can arrive together.
  if (multitouchEnabled()) types.insert(types.end(), {"touchBegin", "touchMove", "touchEnd"});
  if (!multitouchEnabled() || platform::ui::Mouse::supportsCursor())
    types.insert(types.end(), {"mouseDown", "mouseMove", "mouseUp"});
  return types;
}

void Engine::onTouch(NativeEvent& event) {
  // All input is dropped while the host is stopped.
  if (!mStarted) return;

  double globalX, globalY;
  int32_t touchID;
  std::string phase;
  double pressure = 1.0, width = 1.0, height = 1.0;

  if (auto* mouseEvent = event.as<platform::events::MouseEvent>()) {
    globalX = mouseEvent->stageX;
    globalY = mouseEvent->stageY;
    // The mouse always uses touch ID 0, and the button state decides whether a move counts as
    // "moved" or "hover".
    touchID = 0;
    if (event.type() == "mouseDown")
      mLeftMouseDown = true;
    else if (event.type() == "mouseUp")
      mLeftMouseDown = false;
  } else if (auto* touchEvent = event.as<platform::events::TouchEvent>()) {
    // With a cursor present, the primary touch point is skipped because mouse events already
    // report it.
    if (platform::ui::Mouse::supportsCursor() && touchEvent->isPrimaryTouchPoint) return;
    globalX = touchEvent->stageX;
    globalY = touchEvent->stageY;
    touchID = touchEvent->touchPointID;
    pressure = touchEvent->pressure;
    width = touchEvent->sizeX;
    height = touchEvent->sizeY;
  } else {
    return;
  }

  const std::string& type = event.type();
  if (type == "touchBegin" || type == "mouseDown")
    phase = "began";
  else if (type == "touchMove")
    phase = "moved";
  else if (type == "touchEnd" || type == "mouseUp")
    phase = "ended";
  else if (type == "mouseMove")
    phase = mLeftMouseDown ? "moved" : "hover";
  else
    return;

  // Native coordinates are mapped to stage units. With a stage 1024 wide and a viewport at x = 0
  // that is 2048 wide, native x 1000 becomes 500.
  globalX = mStage->stageWidth() * (globalX - mViewPort.x) / mViewPort.width;
  globalY = mStage->stageHeight() * (globalY - mViewPort.y) / mViewPort.height;

  mTouchProcessor->enqueue(touchID, phase, globalX, globalY, pressure, width, height);
  // A mouse-up also enqueues a hover at the same point, so the pointer goes on hovering after the
  // press ends.
  if (type == "mouseUp") mTouchProcessor->enqueue(touchID, "hover", globalX, globalY);
}

void Engine::onMouseLeave(NativeEvent&) { mTouchProcessor->enqueueMouseLeftStage(); }

void Engine::onKey(NativeEvent& event) {
  if (!mStarted) return;
  auto* native = event.as<platform::events::KeyboardEvent>();
  if (!native) return;
  // The native key event is copied into a scene event and broadcast through the whole stage; a
  // preventDefault in the scene is passed back to the native event.
  events::KeyboardEvent keyEvent(event.type(), native->charCode, native->keyCode, native->keyLocation,
                                 native->ctrlKey, native->altKey, native->shiftKey);
  makeCurrent();
  mStage->broadcastEvent(keyEvent);
  if (keyEvent.isDefaultPrevented()) event.preventDefault();
}

void Engine::onResize(NativeEvent& event) {
  auto* target = mNativeStage;
  // The size is read when the native event arrives, so a deferred dispatch still carries these
  // values.
  const int32_t width = target->stageWidth();
  const int32_t height = target->stageHeight();

  auto dispatchResizeEvent = [this, width, height] {
    makeCurrent();
    events::ResizeEvent resizeEvent("resize", width, height);
    mStage->dispatchEvent(resizeEvent);
  };
  if (contextValid()) {
    dispatchResizeEvent();
  } else {
    // Without a valid context, the resize is dispatched once when this host next dispatches
    // "context3DCreate".
    addEventListener("context3DCreate", oneShot(dispatchResizeEvent, "context3DCreate"));
  }
}

// Program registry

bool Engine::hasProgram(const std::string& name) const { return programs().count(name) != 0; }

std::shared_ptr<d3::Program3D> Engine::getProgram(const std::string& name) const {
  auto& registry = programs();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

void Engine::deleteProgram(const std::string& name) {
  auto& registry = programs();
  auto it = registry.find(name);
  if (it == registry.end()) return;
  // The program is disposed before it is erased; an unknown name does nothing.
  it->second->dispose();
  registry.erase(it);
}

std::shared_ptr<d3::Program3D> Engine::registerProgram(const std::string& name, const platform::ByteArray& vertexShader,
                                                       const platform::ByteArray& fragmentShader) {
  // Any old program of that name is disposed first, even when registration then throws for lack of
  // a context.
  deleteProgram(name);
  if (!mContext) throw errors::MissingContextError();
  auto program = mContext->createProgram();
  program->upload(vertexShader, fragmentShader);
  programs()[name] = program;
  return program;
}

std::shared_ptr<d3::Program3D> Engine::registerProgramFromSource(const std::string& name,
                                                                 const std::string& vertexShader,
                                                                 const std::string& fragmentShader) {
  deleteProgram(name);
  // The shader is assembled by RenderSupport, which decides for itself which context it uses.
  auto program = RenderSupport::assembleShader(vertexShader, fragmentShader);
  programs()[name] = program;
  return program;
}

}  // namespace engine::core
