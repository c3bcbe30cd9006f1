#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class Stage;
class Sprite;
}  // namespace platform::display
namespace platform::display3D {
class Context3D;
class Program3D;
class Stage3D;
}  // namespace platform::display3D
namespace platform {
class ByteArray;
}
namespace engine::display {
class DisplayObject;
class Stage;
class StatsDisplay;
}  // namespace engine::display
namespace engine::events {
class TouchProcessor;
}
namespace engine::animation {
class Juggler;
}

namespace engine::core {

class RenderSupport;

// The type of the application's root object: a name (for messages) and a way to build an instance.
struct RootClass {
  std::string name;
  std::function<std::shared_ptr<platform::Object>()> create;

  template <typename T>
  static RootClass of(std::string name) {
    return {std::move(name), [] { return std::static_pointer_cast<platform::Object>(std::make_shared<T>()); }};
  }
  explicit operator bool() const { return static_cast<bool>(create); }
};

// Per-surface data shared by every host on one GPU surface: the shader programs of its context and
// values other classes keep with the context (registered fonts ...).
struct ContextData {
  std::map<std::string, std::shared_ptr<platform::display3D::Program3D>> programs;
  std::map<std::string, std::shared_ptr<platform::Object>> values;
};

// The engine host: binds the engine to the platform. Owns the engine stage, the GPU context, the render
// support, the touch processor and the juggler; requests a context with profile fallback, drives every
// frame from the native enter-frame, routes input and keeps the shader program registry.
class Engine : public events::EventDispatcher {
 public:
  static inline const std::string VERSION = "1.6";
  static inline const std::string PROGRAM_DATA_NAME = "Engine.programs";

  // Throws ArgumentError for a null stage or root type, a profile that is neither a string nor an array,
  // an empty profile list, or a shared context with "auto" or a list of profiles.
  Engine(RootClass rootClass, platform::display::Stage* stage, const platform::geom::Rectangle* viewPort = nullptr,
         platform::display3D::Stage3D* stage3D = nullptr, const std::string& renderMode = "auto",
         const platform::Variant& profile = platform::Variant("baselineConstrained"));
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  std::string className() const override { return "engine.core::Engine"; }

  virtual void dispose();

  // Frame
  virtual void nextFrame();
  virtual void advanceTime(double passedTime);
  virtual void render();
  virtual void stopWithFatalError(const std::string& message);
  virtual void makeCurrent();
  virtual void start();
  virtual void stop(bool suspendRendering = false);

  // Program registry
  virtual std::shared_ptr<platform::display3D::Program3D> registerProgram(const std::string& name,
                                                                          const platform::ByteArray& vertexShader,
                                                                          const platform::ByteArray& fragmentShader);
  virtual std::shared_ptr<platform::display3D::Program3D> registerProgramFromSource(
      const std::string& name, const std::string& vertexShader, const std::string& fragmentShader);
  virtual void deleteProgram(const std::string& name);
  virtual std::shared_ptr<platform::display3D::Program3D> getProgram(const std::string& name) const;
  virtual bool hasProgram(const std::string& name) const;

  // Properties
  virtual bool isStarted() const { return mStarted; }
  virtual bool isRendering() const { return mRendering; }
  virtual animation::Juggler& juggler() { return *mJuggler; }
  virtual platform::display3D::Context3D* context() const { return mContext.get(); }
  virtual ContextData& contextData() const;
  virtual int32_t backBufferWidth() const;
  virtual int32_t backBufferHeight() const;
  virtual int32_t backBufferPixelsPerPoint() const;
  virtual bool simulateMultitouch() const { return mSimulateMultitouch; }
  virtual void simulateMultitouch(bool value);
  virtual bool enableErrorChecking() const { return mEnableErrorChecking; }
  virtual void enableErrorChecking(bool value);
  virtual int32_t antiAliasing() const { return mAntiAliasing; }
  virtual void antiAliasing(int32_t value);
  // The live rectangle: changes made to it in place take effect at the next rendered frame.
  virtual platform::geom::Rectangle& viewPort() { return mViewPort; }
  virtual void viewPort(const platform::geom::Rectangle& value) { mViewPort.copyFrom(value); }
  virtual double contentScaleFactor() const;
  virtual platform::display::Sprite& nativeOverlay() const { return *mNativeOverlay; }
  virtual bool showStats() const;
  virtual void showStats(bool value);
  virtual void showStatsAt(const std::string& hAlign = "left", const std::string& vAlign = "top", double scale = 1);
  virtual display::Stage* stage() const { return mStage.get(); }
  virtual platform::display3D::Stage3D* stage3D() const { return mStage3D; }
  virtual platform::display::Stage* nativeStage() const { return mNativeStage; }
  virtual display::DisplayObject* root() const { return mRoot.get(); }
  virtual bool shareContext() const { return mShareContext; }
  virtual void shareContext(bool value) { mShareContext = value; }
  virtual const std::string& profile() const { return mProfile; }
  virtual bool supportHighResolutions() const { return mSupportHighResolutions; }
  virtual void supportHighResolutions(bool value);
  virtual events::TouchProcessor* touchProcessor() const { return mTouchProcessor.get(); }
  virtual void touchProcessor(std::shared_ptr<events::TouchProcessor> value);
  virtual bool contextValid() const;
  RenderSupport& support() { return *mSupport; }
  display::StatsDisplay* statsDisplay() const { return mStatsDisplay.get(); }

  // Statics
  static Engine* current() { return sCurrent; }
  static const std::vector<Engine*>& all() { return sAll; }
  static bool isAlive(const Engine* engine);
  static platform::display3D::Context3D* currentContext();
  static animation::Juggler* currentJuggler();
  static double currentContentScaleFactor();
  static bool multitouchEnabled();
  static void multitouchEnabled(bool value);
  static bool handleLostContext() { return sHandleLostContext; }
  static void handleLostContext(bool value);

 private:
  void startContext(const std::string& renderMode, const platform::Variant& profile);
  void requestContext3D(platform::display3D::Stage3D* stage3D, const std::string& renderMode,
                        const platform::Variant& profile);
  void initialize();
  void initializeGraphicsAPI();
  void initializeRoot();
  void updateViewPort(bool forceUpdate = false);
  void updateNativeOverlay();

 protected:
  // Virtual so that a test can watch the configurations.
  virtual void configureBackBuffer(int32_t width, int32_t height, int32_t antiAlias, bool enableDepthAndStencil,
                                   bool wantsBestResolution = false);

 private:
  void onStage3DError(platform::events::NativeEvent& event);
  void onContextCreated(platform::events::NativeEvent& event);
  void onEnterFrame(platform::events::NativeEvent& event);
  void onKey(platform::events::NativeEvent& event);
  void onResize(platform::events::NativeEvent& event);
  // A listener of `type` on this host that removes itself before it runs `action`, once.
  events::EventListener oneShot(std::function<void()> action, const std::string& type);
  void onMouseLeave(platform::events::NativeEvent& event);
  void onTouch(platform::events::NativeEvent& event);
  std::vector<std::string> touchEventTypes() const;
  std::map<std::string, std::shared_ptr<platform::display3D::Program3D>>& programs() const;
  void registerNativeListeners();
  void removeNativeListeners();

  platform::display3D::Stage3D* mStage3D = nullptr;
  std::shared_ptr<display::Stage> mStage;
  RootClass mRootClass;
  std::shared_ptr<display::DisplayObject> mRoot;
  std::unique_ptr<animation::Juggler> mJuggler;

 public:
  std::unique_ptr<RenderSupport> mSupport;

 private:
  std::shared_ptr<events::TouchProcessor> mTouchProcessor;
  int32_t mAntiAliasing = 0;
  bool mSimulateMultitouch = false;
  bool mEnableErrorChecking = false;
  double mLastFrameTimestamp = 0;
  bool mLeftMouseDown = false;
  std::shared_ptr<display::StatsDisplay> mStatsDisplay;
  bool mShareContext = false;
  std::string mProfile;
  std::shared_ptr<platform::display3D::Context3D> mContext;
  bool mStarted = false;
  bool mRendering = false;
  bool mSupportHighResolutions = false;
  platform::geom::Rectangle mViewPort;
  platform::geom::Rectangle mPreviousViewPort;
  platform::geom::Rectangle mClippedViewPort;
  bool mHasClippedViewPort = false;
  platform::display::Stage* mNativeStage = nullptr;
  std::shared_ptr<platform::display::Sprite> mNativeOverlay;
  double mNativeStageContentScaleFactor = 1.0;

  // Native listeners, kept so that they can be removed again.
  platform::events::NativeListener mTouchListener, mEnterFrameListener, mKeyListener, mResizeListener,
      mMouseLeaveListener, mContextCreatedListener, mStage3DErrorListener;
  // The state of a running context request with profile fallback.
  struct ContextRequest;
  std::shared_ptr<ContextRequest> mContextRequest;
  std::shared_ptr<std::function<void()>> mRequestNextProfile;
  std::vector<uint32_t> mTimers;

  static inline Engine* sCurrent = nullptr;
  static inline bool sHandleLostContext = false;
  static inline std::vector<Engine*> sAll;
};

}  // namespace engine::core
