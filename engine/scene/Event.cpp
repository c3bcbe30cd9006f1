/*
 * Builds, prints and reuses events; reset returns an event to a fresh state so a pooled event can
 * be dispatched again like a new one.
 */
#include "engine/scene/Event.h"

#include "engine/scene/UtilityFunctions.h"

namespace engine::events {

Event::Event(std::string_view type, bool bubbles, platform::Variant data)
    : mType(type), mBubbles(bubbles), mData(std::move(data)) {}

std::string Event::toString() const {
  std::string name = className();
  // Keeps only the class name after the last "::", so "engine.events::KeyboardEvent" prints as
  // "KeyboardEvent".
  auto cut = name.rfind("::");
  if (cut != std::string::npos) name = name.substr(cut + 2);
  return utils::formatString("[{0} type=\"{1}\" bubbles={2}]", name, mType, mBubbles);
}

Event& Event::reset(std::string_view type, bool bubbles, platform::Variant data) {
  mType.assign(type.data(), type.size());
  mBubbles = bubbles;
  mData = std::move(data);
  // Clearing these keeps a reused event from carrying an old target or stopping after its first
  // listener.
  mTarget = mCurrentTarget = nullptr;
  mStopsPropagation = mStopsImmediatePropagation = false;
  return *this;
}

}  // namespace engine::events
