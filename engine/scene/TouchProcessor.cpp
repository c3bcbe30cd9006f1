/*
 * Drives pointer input each frame. enqueue pushes updates onto the front of a deque. advanceTime
 * drops expired taps, then repeatedly moves updates from the back into a batch until an id
 * repeats, turns them into touches, runs processTouches and removes ended touches. processTouches
 * hit-tests hovering and new touches, dispatches the event to former hover targets, then along
 * every updated touch's chain. Key and focus listeners drive the simulated second finger and the
 * interruption path, which ends the live touches at once.
 */
#include "engine/scene/TouchProcessor.h"

#include <algorithm>

#include "engine/scene/DisplayObject.h"
#include "engine/scene/KeyboardEvent.h"
#include "engine/scene/Stage.h"
#include "engine/scene/TouchPhase.h"
#include "platform/Log.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/Keyboard.h"

namespace engine::events {

namespace {

// A hovering touch as it was before its new hit test: its former target and chain.
struct HoverRecord {
  std::shared_ptr<Touch> touch;
  display::DisplayObject* target = nullptr;
  std::vector<DispatcherRef> bubbleChain;
};

// Per-batch scratch, shared by all processors and reused (records keep their chain storage).
struct Scratch {
  TouchEvent::TouchList updatedTouches;
  std::vector<HoverRecord> hoveringTouchData;
  std::size_t numHovering = 0;
  platform::geom::Point helperPoint;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Process-wide and empty until setMarkerFactory fills it; while empty, simulation cannot be turned
// on.
TouchProcessor::MarkerFactory& markerFactory() {
  static TouchProcessor::MarkerFactory factory;
  return factory;
}

bool isPhase(const Touch& t, const char* phase) { return t.phase() == phase; }

}  // namespace

TouchProcessor::TouchProcessor(std::shared_ptr<display::Stage> stage)
    : mCurrentTouches(std::make_shared<TouchList>()), mStage(std::move(stage)), mRoot(mStage) {
  mKeyListener = EventListener::member(this, &TouchProcessor::onKey);
  mStage->addEventListener(KeyboardEvent::KEY_DOWN, mKeyListener);
  mStage->addEventListener(KeyboardEvent::KEY_UP, mKeyListener);
  monitorInterruptions(true);
}

// Calls this class's dispose; the mDisposed guard turns the call after an explicit dispose into a
// no-op.
TouchProcessor::~TouchProcessor() { TouchProcessor::dispose(); }

void TouchProcessor::setMarkerFactory(MarkerFactory factory) { markerFactory() = std::move(factory); }

void TouchProcessor::dispose() {
  if (mDisposed) return;
  mDisposed = true;
  monitorInterruptions(false);
  mStage->removeEventListener(KeyboardEvent::KEY_DOWN, mKeyListener);
  mStage->removeEventListener(KeyboardEvent::KEY_UP, mKeyListener);
  if (mTouchMarker) {
    // Off the stage as well: a disposed marker must never be drawn again.
    if (auto object = mTouchMarker->markerObject()) object->removeFromParent(true);
    mTouchMarker.reset();
  }
}

void TouchProcessor::advanceTime(double passedTime) {
  Scratch& s = scratch();
  mElapsedTime += passedTime;
  s.updatedTouches.clear();

  // Walks backwards so erasing keeps the remaining indices valid; a tap older than mMultitapTime
  // can no longer extend a multi-tap.
  for (std::size_t i = mLastTaps.size(); i-- > 0;)
    if (mElapsedTime - mLastTaps[i]->timestamp() > mMultitapTime) mLastTaps.erase(mLastTaps.begin() + i);

  while (!mQueue.empty()) {
    // At the start of every batch, touches that began or moved earlier become stationary unless
    // this batch updates them again.
    for (const auto& t : *mCurrentTouches)
      if (isPhase(*t, TouchPhase::BEGAN) || isPhase(*t, TouchPhase::MOVED)) t->setPhase(TouchPhase::STATIONARY);

    // One update per id in a batch; a second update of an id starts the next batch.
    while (!mQueue.empty() && !containsTouchWithID(s.updatedTouches, mQueue.back().id)) {
      // The back holds the oldest entry: enqueuing 0 began, 1 began, 0 moved gives a first batch
      // of 0 and 1, then a second batch with 0 moved.
      QueueEntry entry = std::move(mQueue.back());
      mQueue.pop_back();
      s.updatedTouches.push_back(createOrUpdateTouch(entry));
    }

    // Uses the modifier state of this moment, not the state when each update was queued.
    processTouches(s.updatedTouches, mShiftDown, mCtrlDown);

    // Ended touches leave after their batch, so listeners see them ended exactly once; a later
    // update of that id creates a new Touch.
    for (std::size_t i = mCurrentTouches->size(); i-- > 0;)
      if (isPhase(*(*mCurrentTouches)[i], TouchPhase::ENDED)) mCurrentTouches->erase(mCurrentTouches->begin() + i);

    s.updatedTouches.clear();
  }
}

void TouchProcessor::processTouches(const TouchList& touches, bool shiftDown, bool ctrlDown) {
  Scratch& s = scratch();
  s.numHovering = 0;
  // The event shares the live list, so it lists every current touch, not only this batch's
  // updates; one event serves every chain, and its visited set keeps an object from getting it
  // twice.
  TouchEvent touchEvent(TouchEvent::TOUCH, std::shared_ptr<const TouchList>(mCurrentTouches), shiftDown, ctrlDown);

  for (const auto& touch : touches) {
    // Records hovering touches that had a target, with the chain as it was, before the hit test
    // below replaces it.
    if (isPhase(*touch, TouchPhase::HOVER) && touch->target()) {
      if (s.numHovering == s.hoveringTouchData.size()) s.hoveringTouchData.emplace_back();
      HoverRecord& record = s.hoveringTouchData[s.numHovering++];
      record.touch = touch;
      record.target = touch->target();
      record.bubbleChain = touch->bubbleChain();
    }
    // Moved and stationary touches keep the target found when they began; only hover and began
    // updates hit-test again.
    if (isPhase(*touch, TouchPhase::HOVER) || isPhase(*touch, TouchPhase::BEGAN)) {
      s.helperPoint.setTo(touch->globalX(), touch->globalY());
      touch->setTarget(mRoot ? mRoot->hitTest(s.helperPoint, true) : nullptr);
    }
  }

  // Former hover targets learn first that the pointer left them.
  for (std::size_t i = 0; i < s.numHovering; ++i) {
    HoverRecord& record = s.hoveringTouchData[i];
    // Only a changed hover target gets the event, along the old chain; objects reached here are
    // skipped by the walks below.
    if (record.touch->target() != record.target) touchEvent.dispatch(record.bubbleChain);
  }
  // Drops the touches and chains so nothing is held between batches; the record vector keeps its
  // capacity.
  for (std::size_t i = 0; i < s.numHovering; ++i) {
    s.hoveringTouchData[i].touch.reset();
    s.hoveringTouchData[i].bubbleChain.clear();
  }
  s.numHovering = 0;

  for (const auto& touch : touches) touch->dispatchEvent(touchEvent);
}

void TouchProcessor::enqueue(std::int32_t touchID, std::string_view phase, double globalX, double globalY,
                             double pressure, double width, double height) {
  mQueue.push_front({touchID, std::string(phase), globalX, globalY, pressure, width, height});
  // Only mouse input (id 0) is mirrored; touch 1 is queued after the mouse entry, so the mouse
  // update is taken first.
  if (mCtrlDown && mTouchMarker && touchID == 0) {
    mTouchMarker->moveMarker(globalX, globalY, mShiftDown);
    mQueue.push_front({1, std::string(phase), mTouchMarker->mockX(), mTouchMarker->mockY(), 1.0, 1.0, 1.0});
  }
}

void TouchProcessor::enqueueMouseLeftStage() {
  std::shared_ptr<Touch> mouse = getCurrentTouch(0);
  if (!mouse || !isPhase(*mouse, TouchPhase::HOVER)) return;
  double x = mouse->globalX(), y = mouse->globalY();
  double stageWidth = mStage->stageWidth(), stageHeight = mStage->stageHeight();
  // Example: a stage of 800×600 and the pointer at (790,100) give distances 790, 10, 100 and 500,
  // so x becomes 801 and y stays 100.
  double distLeft = x, distRight = stageWidth - x, distTop = y, distBottom = stageHeight - y;
  double nearest = std::min(std::min(distLeft, distRight), std::min(distTop, distBottom));
  // Ties go to the first edge in the order left, right, top, bottom.
  if (nearest == distLeft)
    x = -1;
  else if (nearest == distRight)
    x = stageWidth + 1;
  else if (nearest == distTop)
    y = -1;
  else
    y = stageHeight + 1;
  // The next batch hit-tests the mouse at this outside position; when its target changes, the
  // former target gets the event.
  enqueue(0, TouchPhase::HOVER, x, y);
}

void TouchProcessor::setSimulateMultitouch(bool value) {
  if (value == simulateMultitouch()) return;
  if (value) {
    if (!markerFactory()) {
      platform::Log::trace("[Engine] multitouch simulation needs a touch marker; none is available");
      return;
    }
    std::shared_ptr<MultitouchMarker> marker = markerFactory()();
    // A factory returning null leaves simulation off without a message.
    if (!marker) return;
    auto object = marker->markerObject();
    // Hidden until the control key is pressed; onKey shows and hides it.
    object->setVisible(false);
    mStage->addChild(object);
    mTouchMarker = std::move(marker);
  } else {
    if (auto object = mTouchMarker->markerObject()) object->removeFromParent(true);
    mTouchMarker.reset();
  }
}

std::shared_ptr<Touch> TouchProcessor::createOrUpdateTouch(const QueueEntry& entry) {
  // Reuses the live touch of this id, so its previous position and tap count carry over.
  std::shared_ptr<Touch> touch = getCurrentTouch(entry.id);
  if (!touch) {
    touch = std::make_shared<Touch>(entry.id);
    addCurrentTouch(touch);
  }
  touch->setGlobalX(entry.x);
  touch->setGlobalY(entry.y);
  touch->setPhase(entry.phase);
  // Elapsed processor time in seconds, the clock that tap expiry compares against.
  touch->setTimestamp(mElapsedTime);
  touch->setPressure(entry.pressure);
  touch->setWidth(entry.width);
  touch->setHeight(entry.height);
  if (entry.phase == TouchPhase::BEGAN) updateTapCount(*touch);
  return touch;
}

void TouchProcessor::updateTapCount(Touch& touch) {
  // Compares squared distances; the default 25 gives a limit of 625.
  double minSqDist = mMultitapDistance * mMultitapDistance;
  auto nearby = mLastTaps.end();
  for (auto it = mLastTaps.begin(); it != mLastTaps.end(); ++it) {
    double dx = (*it)->globalX() - touch.globalX(), dy = (*it)->globalY() - touch.globalY();
    // The first stored tap in range wins, even if a closer one follows.
    if (dx * dx + dy * dy <= minSqDist) {
      nearby = it;
      break;
    }
  }
  if (nearby != mLastTaps.end()) {
    // Example: a tap 10 units from a stored tap with count 2 gets count 3, and the stored tap is
    // replaced by a clone of this one.
    touch.setTapCount((*nearby)->tapCount() + 1);
    mLastTaps.erase(nearby);
  } else {
    touch.setTapCount(1);
  }
  // A clone, so later moves of the live touch leave the stored tap position unchanged.
  mLastTaps.push_back(touch.clone());
}

void TouchProcessor::addCurrentTouch(const std::shared_ptr<Touch>& touch) {
  for (std::size_t i = mCurrentTouches->size(); i-- > 0;)
    if ((*mCurrentTouches)[i]->id() == touch->id()) mCurrentTouches->erase(mCurrentTouches->begin() + i);
  mCurrentTouches->push_back(touch);
}

std::shared_ptr<Touch> TouchProcessor::getCurrentTouch(std::int32_t touchID) const {
  for (const auto& t : *mCurrentTouches)
    if (t->id() == touchID) return t;
  return nullptr;
}

bool TouchProcessor::containsTouchWithID(const TouchList& touches, std::int32_t touchID) {
  for (const auto& t : touches)
    if (t->id() == touchID) return true;
  return false;
}

void TouchProcessor::onKey(Event& event) {
  auto* key = dynamic_cast<KeyboardEvent*>(&event);
  if (!key) return;
  using platform::events::Keyboard;
  bool down = key->type() == KeyboardEvent::KEY_DOWN;
  if (key->keyCode() == Keyboard::CONTROL || key->keyCode() == Keyboard::COMMAND) {
    bool wasCtrlDown = mCtrlDown;
    mCtrlDown = down;
    // Without a marker only the flag changes; a repeated key-down of a held key changes nothing.
    if (!mTouchMarker || wasCtrlDown == mCtrlDown) return;
    if (auto object = mTouchMarker->markerObject()) object->setVisible(mCtrlDown);
    mTouchMarker->moveCenter(mStage->stageWidth() / 2.0, mStage->stageHeight() / 2.0);
    std::shared_ptr<Touch> mouseTouch = getCurrentTouch(0);
    std::shared_ptr<Touch> mockedTouch = getCurrentTouch(1);
    if (mouseTouch) mTouchMarker->moveMarker(mouseTouch->globalX(), mouseTouch->globalY());
    // Releasing the key ends a live simulated touch; pressing it starts touch 1, hovering or
    // pressed to match the mouse.
    if (wasCtrlDown && mockedTouch && !isPhase(*mockedTouch, TouchPhase::ENDED)) {
      enqueue(1, TouchPhase::ENDED, mockedTouch->globalX(), mockedTouch->globalY());
    } else if (mCtrlDown && mouseTouch) {
      bool up = isPhase(*mouseTouch, TouchPhase::HOVER) || isPhase(*mouseTouch, TouchPhase::ENDED);
      enqueue(1, up ? TouchPhase::HOVER : TouchPhase::BEGAN, mTouchMarker->mockX(), mTouchMarker->mockY());
    }
  } else if (key->keyCode() == Keyboard::SHIFT) {
    mShiftDown = down;
  }
}

// Creates the listener once and adds or removes it only when the state really changes, so repeated
// calls add nothing twice.
void TouchProcessor::monitorInterruptions(bool enable) {
  try {
    auto& app = platform::desktop::NativeApplication::nativeApplication();
    if (!mInterruptionListener)
      mInterruptionListener = platform::events::NativeListener::member(this, &TouchProcessor::onInterruption);
    if (enable && !mMonitoring)
      app.addEventListener(platform::events::NativeEvent::DEACTIVATE, mInterruptionListener);
    else if (!enable && mMonitoring)
      app.removeEventListener(platform::events::NativeEvent::DEACTIVATE, mInterruptionListener);
    mMonitoring = enable;
  } catch (...) {
    // Without the application object, focus loss simply goes unnoticed.
  }
}

void TouchProcessor::onInterruption(platform::events::NativeEvent&) {
  // Whatever the dispatch does, the touches and the queue are gone afterwards.
  struct Forget {
    TouchProcessor& p;
    ~Forget() {
      p.mCurrentTouches->clear();
      p.mQueue.clear();
    }
  } forget{*this};
  // With no touches there is nothing to end; the guard still empties the queue.
  if (mCurrentTouches->empty()) return;
  // Hovering touches keep their phase; they are still dispatched and then forgotten with the rest.
  for (const auto& t : *mCurrentTouches)
    if (isPhase(*t, TouchPhase::BEGAN) || isPhase(*t, TouchPhase::MOVED) || isPhase(*t, TouchPhase::STATIONARY))
      t->setPhase(TouchPhase::ENDED);
  // The batch walks a copy: the live list is emptied afterwards even if a listener throws.
  TouchList all = *mCurrentTouches;
  processTouches(all, mShiftDown, mCtrlDown);
}

}  // namespace engine::events
