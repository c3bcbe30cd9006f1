/*
 * Gives the window's surface its 3D context. Requests are validated at once, but creation only
 * ever runs from a main-loop timeout set by schedule. In that timeout, create either builds a
 * Context3D or dispatches an error event. Loss, disposal with recreate and a new request all go
 * through schedule. An old live context is marked lost, and any old context is detached, before a
 * new one replaces it.
 */
#include "platform/display3D/Stage3D.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display3D/Context3D.h"
#include "platform/events/ErrorEvent.h"

namespace platform::display3D {
namespace {

constexpr std::string_view kProfiles[] = {"baselineConstrained", "baseline", "baselineExtended",
                                          "standardConstrained", "standard", "standardExtended"};

}  // namespace

Stage3D::Stage3D(GLSurface* surface) : mSurface(surface) {}

Stage3D::~Stage3D() {
  // Cancels a pending creation, whose callback would otherwise run on a destroyed stage.
  if (mPending) clearTimeout(mPending);
  if (mContext) {
    // The surface may go next: the context's objects must not reach GL any more.
    mContext->mStage3D = nullptr;
    mContext->markLost();
  }
}

void Stage3D::requestContext3D(std::string_view renderMode, std::string_view profile) {
  if (renderMode != "auto" && renderMode != "software") throw ArgumentError("Invalid render mode", 2008);
  if (std::find(std::begin(kProfiles), std::end(kProfiles), profile) == std::end(kProfiles)) {
    throw ArgumentError("Invalid profile", 2008);
  }
  mProfile = std::string(profile);
  schedule();
}

void Stage3D::schedule() {
  // Only one creation is pending at a time, so repeated requests in one pass create a single
  // context with the last profile given.
  if (mPending) clearTimeout(mPending);
  mPending = setTimeout([this] {
    mPending = 0;
    create();
  });
}

void Stage3D::create() {
  bool refused = std::find(mRefusedProfiles.begin(), mRefusedProfiles.end(), mProfile) != mRefusedProfiles.end();
  // With no surface or a refused profile, the request ends in an error event and the current
  // context stays as it is.
  if (!mSurface || refused) {
    events::ErrorEvent error(events::NativeEvent::ERROR, "Context3D not available", 3702);
    dispatchEvent(error);
    return;
  }
  try {
    if (mContext && mContext->driverInfo() != "Disposed") {
      // A new request replaces the context: its objects go stale as after a loss.
      mContext->mStage3D = nullptr;
      mContext->markLost();
      mSurface->recreateContext();
    }
    if (mContext) mContext->mStage3D = nullptr;
    mContext = Context3D::create(*mSurface, mProfile);
  } catch (const std::exception& e) {
    events::ErrorEvent error(events::NativeEvent::ERROR, std::string("Context3D not available: ") + e.what(), 3702);
    dispatchEvent(error);
    return;
  }
  mContext->mStage3D = this;
  events::NativeEvent created(events::NativeEvent::CONTEXT3D_CREATE);
  dispatchEvent(created);
}

void Stage3D::loseContext() {
  if (!mContext || mContext->driverInfo() == "Disposed") return;
  mContext->markLost();
  mSurface->recreateContext();
  schedule();
}

void Stage3D::contextDisposed(Context3D* context, bool recreate) {
  if (context == mContext.get() && recreate) schedule();
}

}  // namespace platform::display3D
