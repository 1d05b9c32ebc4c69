// web.h - asynchronous web requests.
//
// Web::Send starts a request and returns its shared state at once; the
// transport fills it in as it goes and sets `done` on the main thread.
// Routines wait with `co_await WaitWeb(req)`, tasks with `co_await Web::Fetch(req)`.
// A reply with any HTTP status (a 500 too) is a reply: network_error is set
// only when no reply came (refused, DNS, TLS, time-out, bad URL). Only http
// and https; TLS is verified; redirects are not followed.
//
// The real transport is libcurl's multi interface, driven once per frame
// from the main thread; tests may install a fake transport.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine.h"

namespace engine {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
  // Request.
  std::string method = "GET";
  std::string url;
  std::string body;
  Headers headers;
  // Response.
  bool done = false;
  bool network_error = false;
  std::string error;
  long status = 0;
  std::string response_body;
  Headers response_headers;  // every header in order, repeated ones kept
  float upload_progress = 0, download_progress = 0;
  bool aborted = false;

  // First response header of that name (case-insensitive), or "".
  std::string ResponseHeader(const std::string& name) const;
};

class WebTransport {
 public:
  virtual ~WebTransport() = default;
  virtual void Start(std::shared_ptr<WebRequest> req) = 0;
  // Main thread, once per frame: advance transfers, complete finished ones.
  virtual void Poll() = 0;
  virtual void Abort(const std::shared_ptr<WebRequest>& req) = 0;
  virtual int Active() const = 0;
  virtual void AbortAll() {}
};

struct WebSettings {
  long connect_timeout_ms = 10000;
  long total_timeout_ms = 30000;
};

class Web {
 public:
  static std::shared_ptr<WebRequest> Send(WebRequest request);
  // Task form: completes when the request is done.
  static Task<std::shared_ptr<WebRequest>> Fetch(WebRequest request);
  static void Abort(const std::shared_ptr<WebRequest>& req);

  static WebSettings& settings();
  // nullptr: the libcurl transport.
  static void SetTransport(WebTransport* transport);
  static WebTransport& transport();
  static void Poll();  // engine side, once per frame
  static void AbortAll();  // engine side, at shutdown: every request of the transport
};

}  // namespace engine
