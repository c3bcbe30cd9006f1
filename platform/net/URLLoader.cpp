/*
 * Runs one HttpWorker transfer from the main loop. load() checks the URL's scheme and starts a
 * transfer, or schedules a refusal; it then arms a timer whose pass calls poll(). poll() hands
 * each queued message to deliver(), which turns it into events, and re-arms the timer until the
 * transfer has finished. close() bumps mGeneration, so any loop dispatching events can tell that a
 * listener closed or restarted the loader and stop. Every event is sent from a timer callback,
 * never from inside load().
 */
#include "platform/net/URLLoader.h"

#include "platform/MainLoop.h"
#include "platform/events/HTTPStatusEvent.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"

namespace platform::net {

URLLoader::~URLLoader() { close(); }

void URLLoader::load(const URLRequest& request) {
  // Cancels the previous transfer and its pending timer first, so no message of the old download
  // can reach listeners of the new one.
  close();
  mData.clear();
  mBytesLoaded = mBytesTotal = 0;
  std::string scheme = HttpWorker::scheme(request.url());
  if (scheme.empty()) {
    refuse(events::IOErrorEvent::IO_ERROR, "Error #2032: Stream Error. URL: (unparsable URL)");
    return;
  }
  if (scheme != "http" && scheme != "https") {
    refuse(events::IOErrorEvent::SECURITY_ERROR,
           "Error #2048: Security sandbox violation: the scheme " + scheme + " is not allowed");
    return;
  }
  HttpWorker::Options options = mOptions;
  options.url = request.url();
  mTransfer = HttpWorker::instance().start(std::move(options));
  schedule();
}

void URLLoader::close() {
  ++mGeneration;
  if (mTimer) clearTimeout(mTimer);
  mTimer = 0;
  if (mTransfer) HttpWorker::instance().cancel(mTransfer);
  mTransfer.reset();
}

void URLLoader::refuse(std::string type, std::string text) {
  // Reported like any other failure: on a later pass, not inside load().
  auto message = std::make_shared<HttpWorker::Message>();
  message->kind = type == events::IOErrorEvent::SECURITY_ERROR ? HttpWorker::Message::Kind::SecurityError
                                                                : HttpWorker::Message::Kind::IoError;
  message->text = std::move(text);
  std::weak_ptr<URLLoader> weak = weak_from_this();
  URLLoader* self = this;
  // held records whether a shared pointer owned the loader when the timer was set; only then can a
  // failed lock mean it is gone.
  mTimer = setTimeout([weak, self, held = !weak.expired(), message] {
    std::shared_ptr<URLLoader> strong;
    if (held && !(strong = weak.lock())) return;
    self->mTimer = 0;
    self->deliver(*message);
  });
}

void URLLoader::schedule() {
  std::weak_ptr<URLLoader> weak = weak_from_this();
  URLLoader* self = this;
  // Held by a shared pointer the loader may vanish before the check runs; a plain one is closed by
  // its destructor, which cancels the check.
  mTimer = setTimeout([weak, self, held = !weak.expired()] {
    std::shared_ptr<URLLoader> strong;
    if (held && !(strong = weak.lock())) return;
    self->mTimer = 0;
    self->poll();
  });
}

void URLLoader::poll() {
  if (!mTransfer) return;
  auto transfer = mTransfer;
  // Read before take(): if finished is true, every message was posted before the take and is
  // delivered now. Reading it after the take could reset a transfer whose last message had not
  // been taken.
  bool finished = HttpWorker::finished(*transfer);
  auto messages = HttpWorker::take(*transfer);
  std::uint32_t generation = mGeneration;
  for (auto& message : messages) {
    deliver(message);
    if (generation != mGeneration) return;  // closed or restarted by a listener
  }
  if (!mTransfer) return;  // the last message was delivered
  if (finished)
    mTransfer.reset();
  else
    schedule();
}

void URLLoader::deliver(HttpWorker::Message& message) {
  // A strong reference while listeners run, so one dropping the last pointer does not destroy the
  // loader mid-dispatch; it is null for a loader not owned by a shared pointer.
  auto keep = weak_from_this().lock();
  using Kind = HttpWorker::Message::Kind;
  switch (message.kind) {
    case Kind::Progress: {
      mBytesLoaded = message.bytesLoaded;
      mBytesTotal = message.bytesTotal;
      events::ProgressEvent event(events::ProgressEvent::PROGRESS, mBytesLoaded, mBytesTotal);
      dispatchEvent(event);
      break;
    }
    case Kind::Status: {
      std::uint32_t generation = mGeneration;
      events::HTTPStatusEvent response(events::HTTPStatusEvent::HTTP_RESPONSE_STATUS, message.status,
                                       message.headers, message.responseUrl);
      dispatchEvent(response);
      // A listener that closed or reloaded on httpResponseStatus gets no httpStatus for the old
      // response.
      if (generation != mGeneration) return;
      events::HTTPStatusEvent status(events::HTTPStatusEvent::HTTP_STATUS, message.status,
                                     std::move(message.headers), std::move(message.responseUrl));
      dispatchEvent(status);
      break;
    }
    case Kind::Complete: {
      // Reset before dispatching, so loading() is false inside the listener and poll() stops after
      // this message.
      mTransfer.reset();
      mData = ByteArray(std::move(message.bytes));
      // Both totals become the final size (2048 bytes sets both to 2048), even when progress
      // reports gave a total of 0.
      mBytesLoaded = mBytesTotal = mData.length();
      events::NativeEvent event(events::NativeEvent::COMPLETE);
      dispatchEvent(event);
      break;
    }
    case Kind::IoError:
    case Kind::SecurityError: {
      mTransfer.reset();
      // The error id follows the kind: 2032 for I/O errors, 2048 for security errors, the same
      // numbers refuse() puts in its text.
      events::IOErrorEvent event(message.kind == Kind::IoError ? events::IOErrorEvent::IO_ERROR
                                                               : events::IOErrorEvent::SECURITY_ERROR,
                                 message.text, message.kind == Kind::IoError ? 2032 : 2048);
      dispatchEvent(event);
      break;
    }
  }
}

}  // namespace platform::net
