/*
 * Load progress event with the bytes received so far and the expected total, both stored as
 * doubles.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/events/NativeEvent.h"

namespace platform::events {

// How much of a load has arrived ("progress").
class ProgressEvent : public NativeEvent {
 public:
  static constexpr const char* PROGRESS = "progress";

  // The event neither bubbles nor can be cancelled, and both values are stored as given.
  ProgressEvent(std::string type, double bytesLoaded, double bytesTotal)
      : NativeEvent(std::move(type)), mBytesLoaded(bytesLoaded), mBytesTotal(bytesTotal) {}

  double bytesLoaded() const { return mBytesLoaded; }
  double bytesTotal() const { return mBytesTotal; }

 private:
  double mBytesLoaded;
  double mBytesTotal;
};

}  // namespace platform::events
