// web.h - asynchronous web requests.
//
// Web::Send starts a request and returns its shared state at once; the
// transport fills it in as it goes and sets `done` on the main thread.
// Routines wait with `co_await WaitWeb(req)`, tasks with `co_await Web::Fetch(req)`.
// A reply with any HTTP status (a 500 too) is a reply: network_error is set
// only when no usable reply came (refused, DNS, TLS, time-out, bad URL, a
// reply body over the cap), and `failure` says which. Only http and https;
// TLS is verified; redirects are not followed.
//
// Methods are GET, POST, PUT, DELETE and HEAD; any other is refused before
// anything is sent. GET, DELETE and HEAD never send a body (one given is
// dropped). SetJsonBody gives a request its JSON text without a byte-order
// mark and with "Content-Type: application/json". Every request has a connect
// and a total time-out and a cap on its reply body: its own when set (> 0),
// else Web::settings()'s.
//
// Certificates: https servers are checked against the system's certificate
// authorities, or, when `ca_file` is set (setting "Web" / "CaFile"), against
// the authorities in that PEM file only (a private file host, a test server).
//
// The real transport is libcurl's multi interface, driven once per frame
// from the main thread; tests may install a fake transport. libcurl is not
// linked but loaded at run time ("libcurl.so.4"): by the first request, or
// ahead of it on a thread of its own once the engine has shown its first
// frame (LoadAhead); a request sent while that load is under way is held and
// started by Poll when it is done. When the library cannot be loaded, that is
// one error line and every request fails as a network error whose `error`
// says why; the game goes on without the network.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine.h"

namespace engine {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Why a request gave no usable reply.
enum class WebFailure {
  None,          // a reply came (any HTTP status)
  Network,       // refused, DNS, TLS, connection lost, aborted
  TimedOut,      // the connect or the total time-out ran out
  TooLarge,      // the reply body grew past the cap
  BadRequest,    // refused before sending: method, scheme or address
};

struct WebRequest {
  // Request.
  std::string method = "GET";
  std::string url;
  std::string body;
  Headers headers;
  bool chunked = false;          // send the body with chunked transfer encoding
  long connect_timeout_ms = 0;   // 0: Web::settings()
  long total_timeout_ms = 0;     // 0: Web::settings()
  long max_response_bytes = 0;   // 0: Web::settings()
  // Response.
  bool done = false;
  bool network_error = false;
  WebFailure failure = WebFailure::None;
  std::string error;
  long status = 0;
  std::string response_body;
  Headers response_headers;  // every header in order, repeated ones kept
  float upload_progress = 0, download_progress = 0;
  bool aborted = false;

  // First response header of that name (case-insensitive), or "".
  std::string ResponseHeader(const std::string& name) const;
  // Sets the body to this JSON text (a leading UTF-8 byte-order mark removed)
  // and the one "Content-Type" header to "application/json".
  void SetJsonBody(std::string json);
};

// True for the methods the transport sends: GET, POST, PUT, DELETE, HEAD.
bool IsAllowedMethod(const std::string& method);
// True for the methods that carry a body: POST and PUT.
bool MethodSendsBody(const std::string& method);
// Case-insensitive ASCII comparison of header names.
bool SameHeaderName(const std::string& a, const std::string& b);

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
  long max_response_bytes = 64L << 20;
  std::string ca_file;  // PEM file of the trusted certificate authorities; "": the system's
};

class Web {
 public:
  static std::shared_ptr<WebRequest> Send(WebRequest request);
  // Task form: completes when the request is done.
  static Task<std::shared_ptr<WebRequest>> Fetch(WebRequest request);
  static void Abort(const std::shared_ptr<WebRequest>& req);

  static WebSettings& settings();
  // Reads the settings file's "Web" member (CaFile) into settings(); a CA
  // file that cannot be read is one error line (https requests then fail).
  static void ApplySettings();
  // nullptr: the libcurl transport.
  static void SetTransport(WebTransport* transport);
  static WebTransport& transport();
  static void Poll();  // engine side, once per frame
  static void AbortAll();  // every request of the transport
  // Engine side, after the first frame: starts loading libcurl on a thread
  // of its own and returns at once (nothing when it is loaded or loading).
  static void LoadAhead();
  // Engine side, at shutdown: AbortAll, a load under way waited for (its
  // thread joined), the libcurl transport back.
  static void Shutdown();

  // For tests: the next load opens `soname` instead of libcurl.so.4, and runs
  // `before_load` (when given) first, on the loading thread; every request of
  // the libcurl transport is aborted and what was loaded is forgotten.
  static void SetLibraryForTests(std::string soname, std::function<void()> before_load = {});
  // Back to libcurl.so.4, loaded afresh on next use.
  static void ResetLibraryForTests();
};

}  // namespace engine
