/*
 * Keeps the width and height in the event's data as a shared point and reads them back from it;
 * the getters give 0 when the data holds no point.
 */
#include "engine/scene/ResizeEvent.h"

#include <memory>

#include "platform/Number.h"
#include "platform/geom/Point.h"

namespace engine::events {

ResizeEvent::ResizeEvent(std::string_view type, std::int32_t width, std::int32_t height, bool bubbles)
    : Event(type, bubbles, platform::Variant(std::make_shared<platform::geom::Point>(width, height))) {}

std::int32_t ResizeEvent::width() const {
  auto p = data().as<platform::geom::Point>();
  return p ? platform::toInt32(p->x) : 0;
}

std::int32_t ResizeEvent::height() const {
  auto p = data().as<platform::geom::Point>();
  return p ? platform::toInt32(p->y) : 0;
}

}  // namespace engine::events
