/*
 * Adds one listener for "context3DCreate" on a surface and keeps a weak lifetime token of that
 * surface. Cancelling can then skip the removal once the surface has been destroyed.
 */
#include "engine/gpu/ContextSubscription.h"

#include "platform/display3D/Stage3D.h"

namespace engine::core {

void ContextSubscription::subscribe(platform::display3D::Stage3D* source,
                                    const platform::events::NativeListener& listener) {
  cancel();
  if (!source) return;
  mSource = source;
  mSourceAlive = source->lifetime();
  mListener = listener;
  mSource->addEventListener("context3DCreate", mListener, 0);
}

void ContextSubscription::cancel() {
  // An expired token means the surface is gone, so only the stored pointer and token are cleared.
  if (mSource && !mSourceAlive.expired()) mSource->removeEventListener("context3DCreate", mListener);
  mSource = nullptr;
  mSourceAlive.reset();
}

}  // namespace engine::core
