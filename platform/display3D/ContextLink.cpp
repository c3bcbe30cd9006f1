/*
 * Guards the GL work shared by a context and its objects: use throws once the context is gone and
 * otherwise makes the surface current, and check reports a pending GL error only when error
 * checking is on.
 */
#include "platform/display3D/ContextLink.h"

#include <GLES3/gl3.h>

#include <string>

#include "platform/Errors.h"
#include "platform/GLSurface.h"

namespace platform::display3D {

void ContextLink::use(const char* what) {
  requireAlive(false, what);
  surface->makeCurrent();
}

void ContextLink::check(const char* what) {
  if (!errorChecking) return;
  GLenum error = glGetError();
  if (error != GL_NO_ERROR) throw Error(std::string(what) + ": GL error " + std::to_string(error));
}

void ContextLink::requireAlive(bool disposed, const char* what) const {
  if (!alive || disposed) throw Error(std::string(what) + ": the object was disposed", 3694);
}

}  // namespace platform::display3D
