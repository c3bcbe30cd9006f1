/*
 * Walks a display subtree depth first, making each quad's batch vertices and each quad batch's
 * buffers. Containers are recursed into by child index, and any other object is left as it is.
 */
#include "engine/gpu/DrawPreparation.h"

#include "engine/gpu/Quad.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/scene/DisplayObjectContainer.h"

namespace engine::core {

void DrawPreparation::prepare(display::DisplayObject& object) {
  if (auto* quad = dynamic_cast<display::Quad*>(&object)) {
    quad->batchVertices();
  } else if (auto* batch = dynamic_cast<display::QuadBatch*>(&object)) {
    batch->prepareBuffers();
  } else if (auto* container = dynamic_cast<display::DisplayObjectContainer*>(&object)) {
    for (int i = 0; i < container->numChildren(); ++i) prepare(*container->getChildAt(i));
  }
}

}  // namespace engine::core
