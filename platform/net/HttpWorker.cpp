/*
 * Runs HTTP and HTTPS downloads on one background thread, started with the first request, that
 * drives a libcurl multi handle. start queues a Transfer under the worker's mutex and wakes the
 * thread, which gives it an easy handle. libcurl's callbacks then fill the body and post Status,
 * Progress and one final Complete or error message to the transfer's inbox. The main thread drains
 * the inbox with take and checks finished. cancel sets an atomic flag that the callbacks and the
 * loop both honour.
 */
#include "platform/net/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>

namespace platform::net {

// Its inbox and finished flag are touched only under mutex. The other fields belong to the worker
// thread, except canceled, which either side may set or read.
class HttpWorker::Transfer {
 public:
  // Shared with the main thread.
  std::mutex mutex;
  std::vector<Message> inbox;
  bool finished = false;
  std::atomic<bool> canceled{false};

  // Worker thread only.
  Options options;
  CURL* easy = nullptr;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;
  int status = 0;
  bool statusPosted = false;
  bool tooLarge = false;
  double lastLoaded = -1;

  void post(Message message, bool last = false) {
    std::lock_guard<std::mutex> lock(mutex);
    // Once finished, by the last message or by cancel, later messages are dropped, so nothing
    // arrives after the end.
    if (finished) return;
    inbox.push_back(std::move(message));
    if (last) finished = true;
  }
};

namespace {

std::string trim(std::string s) {
  auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

std::string urlPart(CURLU* u, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(u, part, &value, 0) != CURLUE_OK || !value) return {};
  std::string result(value);
  curl_free(value);
  return result;
}

void postStatus(HttpWorker::Transfer& t) {
  // Posted once, at the first body bytes or at the end, and only after a status line was parsed.
  // The headers are those of the last response.
  if (t.statusPosted || t.status <= 0) return;
  t.statusPosted = true;
  HttpWorker::Message m;
  m.kind = HttpWorker::Message::Kind::Status;
  m.status = t.status;
  m.headers = t.headers;
  char* effective = nullptr;
  if (curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) m.responseUrl = effective;
  t.post(std::move(m));
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<HttpWorker::Transfer*>(user);
  std::string line(data, size * count);
  // For "HTTP/1.1 404 Not Found" the number after the first space gives 404; a line without a
  // space leaves the status at 0.
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect or a 100 Continue): its headers replace the last ones.
    t.headers.clear();
    std::size_t space = line.find(' ');
    t.status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
  } else if (std::size_t colon = line.find(':'); colon != std::string::npos) {
    t.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<HttpWorker::Transfer*>(user);
  std::size_t n = size * count;
  // Returning less than n makes libcurl abort with a write error. That is how cancellation, error
  // statuses and oversized bodies stop a download.
  if (t.canceled) return 0;
  postStatus(t);
  // An error page is not the asset: stop instead of downloading it.
  if (t.status >= 400) return 0;
  // With maxBytes 1000, 900 bytes held and 200 more arriving, 1100 exceeds the limit and the
  // transfer ends.
  if (t.body.size() + n > t.options.maxBytes) {
    t.tooLarge = true;
    return 0;
  }
  t.body.insert(t.body.end(), data, data + n);
  return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto& t = *static_cast<HttpWorker::Transfer*>(user);
  if (t.canceled) return 1;
  // Calls with no new bytes, or before any byte, post nothing, so each change gives one Progress.
  if (t.status >= 400 || double(now) == t.lastLoaded || now == 0) return 0;
  t.lastLoaded = double(now);
  HttpWorker::Message m;
  m.kind = HttpWorker::Message::Kind::Progress;
  m.bytesLoaded = double(now);
  m.bytesTotal = double(total);
  t.post(std::move(m));
  return 0;
}

void configure(HttpWorker::Transfer& t) {
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.options.url.c_str());
  // Nothing but plain web requests, also after redirects: no file:, ftp: or other handlers.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, t.options.maxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.options.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.options.timeoutMs);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.options.maxBytes));
  // Keeps libcurl from using signals for timeouts, which do not suit a worker thread.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
}

void finish(HttpWorker::Transfer& t, CURLcode code) {
  // cancel already marked the transfer finished with an empty inbox, so nothing is posted.
  if (t.canceled) return;
  postStatus(t);
  HttpWorker::Message m;
  m.kind = HttpWorker::Message::Kind::IoError;
  std::string where = "Error #2032: Stream Error. URL: " + HttpWorker::origin(t.options.url);
  // An error status is checked before the curl code, because onBody aborts on it and the code is
  // then only a write error. tooLarge likewise explains the write error caused by the size check.
  if (code == CURLE_OK && t.status < 400) {
    m.kind = HttpWorker::Message::Kind::Complete;
    m.bytes = std::move(t.body);
  } else if (t.status >= 400) {
    m.text = where + " (HTTP status " + std::to_string(t.status) + ")";
  } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    m.text = where + " (response larger than " + std::to_string(t.options.maxBytes) + " bytes)";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    m.kind = HttpWorker::Message::Kind::SecurityError;
    m.text = "Error #2048: Security sandbox violation: redirect from " + HttpWorker::origin(t.options.url) +
             " to a scheme other than http or https";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    m.text = where + " (timed out)";
  } else {
    m.text = where + " (" + curl_easy_strerror(code) + ")";
  }
  t.body.clear();
  t.post(std::move(m), true);
}

}  // namespace

std::string HttpWorker::scheme(const std::string& url) {
  CURLU* u = curl_url();
  std::string result;
  // CURLU_NON_SUPPORT_SCHEME lets any scheme parse, so callers can reject a scheme by name rather
  // than get an empty string.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    result = urlPart(u, CURLUPART_SCHEME);
  curl_url_cleanup(u);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return result;
}

std::string HttpWorker::origin(const std::string& url) {
  CURLU* u = curl_url();
  std::string result = "(unparsable URL)";
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    // Only scheme, host and an explicit port are kept, so paths and queries never reach error
    // texts.
    result = urlPart(u, CURLUPART_SCHEME) + "://" + urlPart(u, CURLUPART_HOST);
    std::string port = urlPart(u, CURLUPART_PORT);
    if (!port.empty()) result += ":" + port;
  }
  curl_url_cleanup(u);
  return result;
}

HttpWorker& HttpWorker::instance() {
  static HttpWorker worker;
  return worker;
}

HttpWorker::HttpWorker() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  mMulti = curl_multi_init();
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Set under the mutex that run checks. The wakeup then breaks curl_multi_poll, so the loop
    // sees it without waiting out the 200 ms.
    mStop = true;
  }
  if (mThread.joinable()) {
    curl_multi_wakeup(static_cast<CURLM*>(mMulti));
    mThread.join();
  }
  curl_multi_cleanup(static_cast<CURLM*>(mMulti));
}

std::shared_ptr<HttpWorker::Transfer> HttpWorker::start(Options options) {
  auto transfer = std::make_shared<Transfer>();
  transfer->options = std::move(options);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mIncoming.push_back(transfer);
    if (!mThread.joinable()) mThread = std::thread([this] { run(); });
  }
  // Wakes curl_multi_poll so the new transfer is picked up at once instead of after up to 200 ms.
  curl_multi_wakeup(static_cast<CURLM*>(mMulti));
  return transfer;
}

void HttpWorker::cancel(const std::shared_ptr<Transfer>& transfer) {
  if (!transfer) return;
  transfer->canceled = true;
  {
    std::lock_guard<std::mutex> lock(transfer->mutex);
    transfer->finished = true;
    // Messages posted but not yet taken are discarded, so a canceled transfer reports nothing
    // more.
    transfer->inbox.clear();
  }
  curl_multi_wakeup(static_cast<CURLM*>(mMulti));
}

std::vector<HttpWorker::Message> HttpWorker::take(Transfer& transfer) {
  std::vector<Message> taken;
  {
    std::lock_guard<std::mutex> lock(transfer.mutex);
    taken.swap(transfer.inbox);
  }
  std::vector<Message> result;
  result.reserve(taken.size());
  for (auto& m : taken) {
    // A run of Progress messages collapses into its latest: Progress 100, Progress 200, Complete
    // becomes Progress 200, Complete.
    if (m.kind == Message::Kind::Progress && !result.empty() && result.back().kind == Message::Kind::Progress)
      result.back() = std::move(m);
    else
      result.push_back(std::move(m));
  }
  return result;
}

bool HttpWorker::finished(Transfer& transfer) {
  std::lock_guard<std::mutex> lock(transfer.mutex);
  return transfer.finished;
}

void HttpWorker::run() {
  CURLM* multi = static_cast<CURLM*>(mMulti);
  std::map<CURL*, std::shared_ptr<Transfer>> active;
  // Removes the handle from the multi before freeing it, and clears easy so the transfer no longer
  // refers to the freed handle.
  auto drop = [&](std::map<CURL*, std::shared_ptr<Transfer>>::iterator it) {
    curl_multi_remove_handle(multi, it->first);
    curl_easy_cleanup(it->first);
    it->second->easy = nullptr;
    return active.erase(it);
  };
  for (;;) {
    std::vector<std::shared_ptr<Transfer>> incoming;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mStop) break;
      incoming.swap(mIncoming);
    }
    for (auto& t : incoming) {
      if (t->canceled) continue;
      t->easy = curl_easy_init();
      if (!t->easy) {
        Message m;
        m.kind = Message::Kind::IoError;
        m.text = "Error #2032: Stream Error. URL: " + origin(t->options.url) + " (out of memory)";
        t->post(std::move(m), true);
        continue;
      }
      configure(*t);
      curl_multi_add_handle(multi, t->easy);
      active.emplace(t->easy, t);
    }
    for (auto it = active.begin(); it != active.end();) it = it->second->canceled ? drop(it) : std::next(it);

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      finish(*it->second, msg->data.result);
      drop(it);
    }
    curl_multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  // On stop, each unfinished transfer is abandoned and its handle freed, with no message posted.
  for (auto it = active.begin(); it != active.end();) it = drop(it);
}

}  // namespace platform::net
