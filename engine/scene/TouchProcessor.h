#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/EventListener.h"
#include "engine/scene/MultitouchMarker.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchEvent.h"
#include "platform/events/NativeEventDispatcher.h"

namespace engine::display {
class DisplayObject;
class Stage;
}  // namespace engine::display

namespace engine::events {

class KeyboardEvent;

// Turns queued pointer input into touches and "touch" events. Input is queued between frames; each
// frame step works through the queue in batches that hold at most one update per touch id, hit-tests
// new and hovering touches, and dispatches one event per batch along the touches' chains. It also
// counts multi-taps, tells a hover target that the pointer left, ends every touch when the
// application loses focus, and can simulate a second finger with the control key.
class TouchProcessor {
 public:
  using TouchList = TouchEvent::TouchList;
  using MarkerFactory = std::function<std::shared_ptr<MultitouchMarker>()>;

  explicit TouchProcessor(std::shared_ptr<display::Stage> stage);
  virtual ~TouchProcessor();
  TouchProcessor(const TouchProcessor&) = delete;
  TouchProcessor& operator=(const TouchProcessor&) = delete;

  // Stops listening to keys and focus loss, and takes the marker (if any) off the stage, disposed.
  virtual void dispose();
  // Processes the queued input; `passedTime` in seconds.
  virtual void advanceTime(double passedTime);
  // Queues one update, in stage coordinates. While the control key is held with simulation on, mouse
  // input (id 0) is mirrored as touch 1 at the marker's mock position.
  virtual void enqueue(std::int32_t touchID, std::string_view phase, double globalX, double globalY,
                       double pressure = 1.0, double width = 1.0, double height = 1.0);
  // The pointer left the window: a hovering mouse is moved just outside the nearest stage edge.
  virtual void enqueueMouseLeftStage();

  bool simulateMultitouch() const { return static_cast<bool>(mTouchMarker); }
  // Needs a marker factory (see setMarkerFactory); without one, simulation stays off.
  virtual void setSimulateMultitouch(bool value);
  double multitapTime() const { return mMultitapTime; }
  void setMultitapTime(double value) { mMultitapTime = value; }
  double multitapDistance() const { return mMultitapDistance; }
  void setMultitapDistance(double value) { mMultitapDistance = value; }
  const std::shared_ptr<display::DisplayObject>& root() const { return mRoot; }
  void setRoot(std::shared_ptr<display::DisplayObject> value) { mRoot = std::move(value); }
  const std::shared_ptr<display::Stage>& stage() const { return mStage; }
  std::int32_t numCurrentTouches() const { return static_cast<std::int32_t>(mCurrentTouches->size()); }

  // Makes the overlay of simulated multitouch (the renderer provides it); process-wide.
  static void setMarkerFactory(MarkerFactory factory);
  MultitouchMarker* touchMarker() const { return mTouchMarker.get(); }

 protected:
  struct QueueEntry {
    std::int32_t id;
    std::string phase;
    double x;
    double y;
    double pressure;
    double width;
    double height;
  };

  // One batch: hit-tests and dispatches.
  virtual void processTouches(const TouchList& touches, bool shiftDown, bool ctrlDown);

  // Newest at the front; processing takes from the back.
  std::deque<QueueEntry> mQueue;
  // The live touches, shared with the events of the running batch.
  std::shared_ptr<TouchList> mCurrentTouches;

 private:
  std::shared_ptr<Touch> createOrUpdateTouch(const QueueEntry& entry);
  void updateTapCount(Touch& touch);
  void addCurrentTouch(const std::shared_ptr<Touch>& touch);
  std::shared_ptr<Touch> getCurrentTouch(std::int32_t touchID) const;
  static bool containsTouchWithID(const TouchList& touches, std::int32_t touchID);
  void onKey(Event& event);
  void monitorInterruptions(bool enable);
  void onInterruption(platform::events::NativeEvent& event);

  std::shared_ptr<display::Stage> mStage;
  std::shared_ptr<display::DisplayObject> mRoot;
  double mElapsedTime = 0;
  std::shared_ptr<MultitouchMarker> mTouchMarker;
  std::vector<std::shared_ptr<Touch>> mLastTaps;
  bool mShiftDown = false;
  bool mCtrlDown = false;
  double mMultitapTime = 0.3;
  double mMultitapDistance = 25;
  EventListener mKeyListener;
  platform::events::NativeListener mInterruptionListener;
  bool mMonitoring = false;
  bool mDisposed = false;
};

}  // namespace engine::events
