#pragma once
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Variant.h"

namespace engine::events {

class EventDispatcher;

// A string-typed notification with an optional payload. Events dispatched by type alone come from a
// pool (see engine_internal::EventPool) and must not be kept after the dispatch.
class Event : public platform::Object {
 public:
  static constexpr const char* ADDED = "added";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* TRIGGERED = "triggered";
  static constexpr const char* FLATTEN = "flatten";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* CONTEXT3D_CREATE = "context3DCreate";
  static constexpr const char* ROOT_CREATED = "rootCreated";
  static constexpr const char* REMOVE_FROM_JUGGLER = "removeFromJuggler";
  static constexpr const char* TEXTURES_RESTORED = "texturesRestored";
  static constexpr const char* IO_ERROR = "ioError";
  static constexpr const char* SECURITY_ERROR = "securityError";
  static constexpr const char* PARSE_ERROR = "parseError";
  static constexpr const char* FATAL_ERROR = "fatalError";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* SCROLL = "scroll";
  static constexpr const char* OPEN = "open";
  static constexpr const char* CLOSE = "close";
  static constexpr const char* SELECT = "select";

  explicit Event(std::string_view type, bool bubbles = false, platform::Variant data = nullptr);

  // The current dispatcher's remaining listeners still run; no further dispatcher is visited.
  virtual void stopPropagation() { mStopsPropagation = true; }
  // No further listener runs, not even on the current dispatcher.
  virtual void stopImmediatePropagation() { mStopsPropagation = mStopsImmediatePropagation = true; }
  // "[Event type="added" bubbles=true]", with the class name of the event.
  virtual std::string toString() const;

  bool bubbles() const { return mBubbles; }
  EventDispatcher* target() const { return mTarget; }
  EventDispatcher* currentTarget() const { return mCurrentTarget; }
  const std::string& type() const { return mType; }
  virtual platform::Variant data() const { return mData; }

  // For the dispatching classes of the engine only.
  void setTarget(EventDispatcher* value) { mTarget = value; }
  void setCurrentTarget(EventDispatcher* value) { mCurrentTarget = value; }
  void setData(platform::Variant value) { mData = std::move(value); }
  bool stopsPropagation() const { return mStopsPropagation; }
  bool stopsImmediatePropagation() const { return mStopsImmediatePropagation; }
  // Reuses the event: new type, flag and data, no targets, clear stop flags. Returns this event.
  Event& reset(std::string_view type, bool bubbles = false, platform::Variant data = nullptr);

  std::string className() const override { return "engine.events::Event"; }

 private:
  EventDispatcher* mTarget = nullptr;
  EventDispatcher* mCurrentTarget = nullptr;
  std::string mType;
  bool mBubbles;
  bool mStopsPropagation = false;
  bool mStopsImmediatePropagation = false;
  platform::Variant mData;
};

}  // namespace engine::events
