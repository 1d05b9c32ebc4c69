// web.cpp - web requests over libcurl's multi interface.
//
// The program does not link libcurl: its functions are bound from
// libcurl.so.4 when the first request needs them, or on a thread of its own
// after the first frame (LoadAhead), so that neither the load nor libcurl's
// own libraries come before the first frame. A library that cannot be loaded
// is one error line, and every request fails as a network error saying why.
//
// All curl calls happen on the main thread: Start adds an easy handle to
// the multi handle (or holds the request while the library is loading),
// Poll (once per frame) starts the held ones once it is there, lets curl
// move every transfer along and completes the finished ones. Only http and
// https and the five methods are allowed, TLS peers and host names are
// verified and redirects are not followed. A reply with any status is a
// reply; network_error means no usable reply came (and `failure` says why: a
// time-out, a body over the cap, a connection that failed).
#include "engine/web.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cctype>
#include <curl/curl.h>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log.h"
#include "engine/settings_file.h"
#include "engine/shared_library.h"

namespace engine {

bool SameHeaderName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string WebRequest::ResponseHeader(const std::string& name) const {
  for (const auto& [k, v] : response_headers)
    if (SameHeaderName(k, name)) return v;
  return "";
}

void WebRequest::SetJsonBody(std::string json) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (std::string_view(json).substr(0, kBom.size()) == kBom) json.erase(0, kBom.size());
  body = std::move(json);
  std::erase_if(headers, [](const auto& h) { return SameHeaderName(h.first, "Content-Type"); });
  headers.emplace_back("Content-Type", "application/json");
}

bool IsAllowedMethod(const std::string& method) {
  return method == "GET" || method == "POST" || method == "PUT" || method == "DELETE" || method == "HEAD";
}

bool MethodSendsBody(const std::string& method) { return method == "POST" || method == "PUT"; }

namespace {

WebSettings g_settings;

void Fail(WebRequest& r, const std::string& why, WebFailure failure = WebFailure::Network) {
  r.network_error = true;
  r.failure = failure;
  r.error = why;
  r.status = 0;
  r.done = true;
}

bool AllowedScheme(const std::string& url) {
  std::string lower;
  for (size_t i = 0; i < url.size() && i < 8; ++i) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// ============================================================================
// libcurl, loaded at run time
// ============================================================================
constexpr const char* kCurlLibrary = "libcurl.so.4";

// The libcurl functions the transport calls, by their names without "curl_".
// curl.h's type-checking macros for curl_easy_setopt and curl_easy_getinfo do
// not apply to these pointers: every value handed to easy_setopt has the exact
// type its option takes (long for the numbers and switches, curl_off_t for the
// _LARGE ones).
#define DIDOVI_CURL_FUNCTIONS(X)                                                              \
  X(global_init) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(easy_cleanup) \
  X(slist_append) X(slist_free_all) X(multi_init) X(multi_add_handle) X(multi_remove_handle)  \
  X(multi_perform) X(multi_info_read)

struct CurlApi {
#define DIDOVI_CURL_FIELD(name) decltype(&curl_##name) name;
  DIDOVI_CURL_FUNCTIONS(DIDOVI_CURL_FIELD)
#undef DIDOVI_CURL_FIELD
};

// What one load gave: the table, or why there is none.
struct CurlLoad {
  std::optional<CurlApi> api;
  std::string error;
};

CurlLoad LoadCurl(const std::string& soname, const std::function<void()>& before_load) {
  if (before_load) before_load();
  SharedLibrary lib(soname);
  CurlApi c{};
#define DIDOVI_CURL_BIND(name) lib.Bind(c.name, "curl_" #name);
  DIDOVI_CURL_FUNCTIONS(DIDOVI_CURL_BIND)
#undef DIDOVI_CURL_BIND
  if (!lib.ok()) return {std::nullopt, lib.error()};
  const CURLcode code = c.global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) return {std::nullopt, soname + " could not be initialised: " + c.easy_strerror(code)};
  return {c, ""};
}

// libcurl is loaded once: by the first request, which waits for it, or ahead
// of it on a thread of its own (LoadAhead), while the requests that come in
// the meantime are held by the transport. Main thread only; the loading
// thread touches nothing but its own result, read after it is joined.
class CurlLibrary {
 public:
  void LoadAhead() {
    if (state_ != State::Unloaded) return;
    finished_.store(false, std::memory_order_relaxed);
    try {
      thread_ = std::thread([this] {
        result_ = LoadCurl(soname_, before_load_);
        finished_.store(true, std::memory_order_release);
      });
    } catch (const std::system_error& e) {
      log::Warning(std::string("web: no thread to load libcurl ahead (") + e.what() + "); the first request loads it");
      return;
    }
    state_ = State::Loading;
  }

  // True while the thread's load is under way; a load it has finished is
  // taken here, without waiting.
  bool Loading() {
    if (state_ == State::Loading && finished_.load(std::memory_order_acquire)) Collect();
    return state_ == State::Loading;
  }

  // The table, loaded now when nothing has loaded it yet (a load under way
  // is waited for); nullptr when the library cannot be loaded: error() says why.
  const CurlApi* Get() {
    if (state_ == State::Unloaded) Take(LoadCurl(soname_, before_load_));
    Finish();
    return api_ ? &*api_ : nullptr;
  }
  const std::string& error() const { return error_; }

  // Waits for a load under way and joins its thread.
  void Finish() {
    if (state_ == State::Loading) Collect();
  }

  // Forgets what was loaded; the next load opens `soname`, with `before_load`
  // run first on the loading thread.
  void Reset(std::string soname, std::function<void()> before_load) {
    Finish();
    state_ = State::Unloaded;
    api_.reset();
    error_.clear();
    soname_ = std::move(soname);
    before_load_ = std::move(before_load);
  }

 private:
  enum class State { Unloaded, Loading, Done };

  void Collect() {
    thread_.join();
    Take(std::move(result_));
  }
  void Take(CurlLoad load) {
    state_ = State::Done;
    api_ = load.api;
    error_ = std::move(load.error);
    if (!api_) log::Error("web: " + error_ + "; every web request fails");
  }

  State state_ = State::Unloaded;
  std::string soname_ = kCurlLibrary;
  std::function<void()> before_load_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  CurlLoad result_;  // the thread's
  std::optional<CurlApi> api_;
  std::string error_;
};

// ============================================================================
// The libcurl transport
// ============================================================================
class CurlTransport : public WebTransport {
 public:
  void Start(std::shared_ptr<WebRequest> req) override {
    if (!AllowedScheme(req->url)) {
      Fail(*req, "unsupported URL (only http and https): " + req->url, WebFailure::BadRequest);
      return;
    }
    if (!IsAllowedMethod(req->method)) {
      Fail(*req, "unsupported method \"" + req->method + "\" (only GET, POST, PUT, DELETE and HEAD)",
           WebFailure::BadRequest);
      return;
    }
    // Only POST and PUT carry a body.
    if (!MethodSendsBody(req->method)) req->body.clear();
    if (library_.Loading()) {
      held_.push_back(std::move(req));  // Poll starts it once the library is there
      return;
    }
    Begin(req);
  }

  void Poll() override {
    if (!library_.Loading() && !held_.empty()) {
      for (auto& req : std::exchange(held_, {})) Begin(req);
    }
    if (transfers_.empty()) return;
    const CurlApi& c = *transfers_.front()->curl;  // every transfer's: the one library loaded
    int running = 0;
    c.multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = c.multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      c.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      const CURLcode code = msg->data.result;
      auto it = std::find_if(transfers_.begin(), transfers_.end(), [t](const auto& p) { return p.get() == t; });
      if (it == transfers_.end()) continue;
      WebRequest& r = *t->req;
      if (code == CURLE_OK) {
        long status = 0;
        c.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        r.upload_progress = r.download_progress = 1;
        r.done = true;
      } else if (t->too_large) {
        r.response_body.clear();
        Fail(r, "reply body larger than " + std::to_string(t->max_body) + " bytes", WebFailure::TooLarge);
      } else {
        std::string why = c.easy_strerror(code);
        if (t->errbuf[0]) why += std::string(": ") + t->errbuf;
        r.response_body.clear();
        Fail(r, why, code == CURLE_OPERATION_TIMEDOUT ? WebFailure::TimedOut : WebFailure::Network);
      }
      c.multi_remove_handle(multi_, t->easy);
      transfers_.erase(it);
    }
  }

  void Abort(const std::shared_ptr<WebRequest>& req) override {
    const auto held = std::find(held_.begin(), held_.end(), req);
    const auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& p) { return p->req == req; });
    if (held == held_.end() && it == transfers_.end()) return;
    req->aborted = true;
    Fail(*req, "aborted");
    if (held != held_.end()) {
      held_.erase(held);
    } else {
      (*it)->curl->multi_remove_handle(multi_, (*it)->easy);
      transfers_.erase(it);
    }
  }

  void AbortAll() override {
    while (!held_.empty()) Abort(held_.back());
    while (!transfers_.empty()) {
      auto req = transfers_.back()->req;
      Abort(req);
    }
  }

  int Active() const override { return static_cast<int>(transfers_.size() + held_.size()); }

  CurlLibrary& library() { return library_; }

 private:
  struct Transfer {
    const CurlApi* curl = nullptr;
    std::shared_ptr<WebRequest> req;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    size_t max_body = 0;
    bool too_large = false;
    size_t sent = 0;  // bytes of a chunked body handed to curl
    ~Transfer() {
      if (easy) curl->easy_cleanup(easy);
      if (headers) curl->slist_free_all(headers);
    }
  };

  // Hands a checked request to curl (the library loaded now if need be).
  void Begin(const std::shared_ptr<WebRequest>& req) {
    const CurlApi* api = library_.Get();
    if (!api) {
      Fail(*req, library_.error());
      return;
    }
    const CurlApi& c = *api;
    if (!multi_) multi_ = c.multi_init();
    auto t = std::make_unique<Transfer>();
    t->curl = api;
    t->req = req;
    CURL* e = c.easy_init();
    if (!e || !multi_) {
      Fail(*req, "cannot start a transfer");
      if (e) c.easy_cleanup(e);
      return;
    }
    t->easy = e;
    c.easy_setopt(e, CURLOPT_URL, req->url.c_str());
    c.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    c.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    c.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!g_settings.ca_file.empty()) {
      // Only that file's authorities: no system folder of certificates beside it.
      c.easy_setopt(e, CURLOPT_CAINFO, g_settings.ca_file.c_str());
      c.easy_setopt(e, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    c.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    auto pick = [](long own, long global) { return own > 0 ? own : global; };
    t->max_body = static_cast<size_t>(std::max(0L, pick(req->max_response_bytes, g_settings.max_response_bytes)));
    c.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, pick(req->connect_timeout_ms, g_settings.connect_timeout_ms));
    c.easy_setopt(e, CURLOPT_TIMEOUT_MS, pick(req->total_timeout_ms, g_settings.total_timeout_ms));
    c.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    c.easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransport::OnBody);
    c.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    c.easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlTransport::OnHeader);
    c.easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    c.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlTransport::OnProgress);
    c.easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    c.easy_setopt(e, CURLOPT_PRIVATE, t.get());

    const std::string& m = req->method;
    t->headers = c.slist_append(nullptr, "Expect:");
    if (m == "GET") {
      c.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (m == "HEAD") {
      c.easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (m == "DELETE") {
      c.easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else if (req->chunked) {
      // The body goes out through the read callback, in chunks.
      c.easy_setopt(e, m == "PUT" ? CURLOPT_UPLOAD : CURLOPT_POST, 1L);
      c.easy_setopt(e, CURLOPT_READFUNCTION, &CurlTransport::OnRead);
      c.easy_setopt(e, CURLOPT_READDATA, t.get());
      c.easy_setopt(e, CURLOPT_SEEKFUNCTION, &CurlTransport::OnSeek);  // a resend starts over
      c.easy_setopt(e, CURLOPT_SEEKDATA, t.get());
      c.easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
      t->headers = c.slist_append(t->headers, "Transfer-Encoding: chunked");
    } else {
      c.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->body.size()));
      c.easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req->body.c_str());
      c.easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
    }
    for (const auto& [k, v] : req->headers) {
      // Header text must not break the request apart.
      if (k.find_first_of("\r\n:") != std::string::npos || v.find_first_of("\r\n") != std::string::npos) {
        log::Warning("web: dropping a header with a line break or colon in its name: " + k);
        continue;
      }
      const std::string line = v.empty() ? k + ";" : k + ": " + v;
      t->headers = c.slist_append(t->headers, line.c_str());
    }
    c.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (c.multi_add_handle(multi_, e) != CURLM_OK) {
      Fail(*req, "cannot start a transfer");
      return;  // ~Transfer cleans up
    }
    transfers_.push_back(std::move(t));
  }

  static size_t OnBody(char* p, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string& body = t->req->response_body;
    if (size * n > t->max_body - std::min(t->max_body, body.size())) {
      t->too_large = true;
      return 0;  // curl stops the transfer
    }
    body.append(p, size * n);
    return size * n;
  }

  static size_t OnRead(char* p, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string& body = t->req->body;
    const size_t count = std::min(size * n, body.size() - t->sent);
    body.copy(p, count, t->sent);
    t->sent += count;
    return count;
  }

  static int OnSeek(void* user, curl_off_t offset, int origin) {
    auto* t = static_cast<Transfer*>(user);
    if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > t->req->body.size())
      return CURL_SEEKFUNC_CANTSEEK;
    t->sent = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
  }

  static size_t OnHeader(char* p, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(p, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
      // A new response (after "100 Continue", say): only the last one's headers count.
      t->req->response_headers.clear();
    } else if (!line.empty()) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        const size_t first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? "" : value.substr(first);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        t->req->response_headers.emplace_back(line.substr(0, colon), std::move(value));
      }
    }
    return size * n;
  }

  static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (dltotal > 0) t->req->download_progress = static_cast<float>(static_cast<double>(dlnow) / dltotal);
    if (ultotal > 0) t->req->upload_progress = static_cast<float>(static_cast<double>(ulnow) / ultotal);
    return 0;
  }

  CurlLibrary library_;
  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::shared_ptr<WebRequest>> held_;  // started while the library was loading
};

WebTransport* g_transport = nullptr;

CurlTransport& Curl() {
  static CurlTransport* t = new CurlTransport();  // lives for the program
  return *t;
}

}  // namespace

// ============================================================================
// Web
// ============================================================================
std::shared_ptr<WebRequest> Web::Send(WebRequest request) {
  auto req = std::make_shared<WebRequest>(std::move(request));
  req->done = req->network_error = req->aborted = false;
  req->failure = WebFailure::None;
  req->error.clear();
  req->status = 0;
  req->response_body.clear();
  req->response_headers.clear();
  req->upload_progress = req->download_progress = 0;
  transport().Start(req);
  return req;
}

Task<std::shared_ptr<WebRequest>> Web::Fetch(WebRequest request) {
  auto req = Send(std::move(request));
  co_await WaitWeb(req);
  co_return req;
}

void Web::Abort(const std::shared_ptr<WebRequest>& req) {
  if (req && !req->done) transport().Abort(req);
}

WebSettings& Web::settings() { return g_settings; }

void Web::ApplySettings() {
  SettingsFile::Apply("Web", {{"CaFile", &g_settings.ca_file}});
  if (!g_settings.ca_file.empty() && !std::ifstream(g_settings.ca_file).good())
    log::Error("web: the CA file \"" + g_settings.ca_file + "\" (setting Web/CaFile) cannot be read; https requests will fail");
}

void Web::SetTransport(WebTransport* transport) { g_transport = transport; }
WebTransport& Web::transport() { return g_transport ? *g_transport : Curl(); }
void Web::Poll() { transport().Poll(); }
void Web::AbortAll() { transport().AbortAll(); }
void Web::LoadAhead() { Curl().library().LoadAhead(); }

void Web::Shutdown() {
  AbortAll();
  Curl().library().Finish();
  SetTransport(nullptr);
}

void Web::SetLibraryForTests(std::string soname, std::function<void()> before_load) {
  Curl().AbortAll();
  Curl().library().Reset(std::move(soname), std::move(before_load));
}

void Web::ResetLibraryForTests() { SetLibraryForTests(kCurlLibrary); }

}  // namespace engine
