/*
 * Formats the event's type and its bubbles flag as a readable string.
 */
#include "platform/events/NativeEvent.h"

namespace platform::events {

std::string NativeEvent::toString() const {
  return "[Event type=\"" + mType + "\" bubbles=" + (mBubbles ? "true" : "false") + "]";
}

}  // namespace platform::events
