// engine_service_client.h - the JSON-over-HTTP client of the back ends.
//
// EngineServiceClient turns a request object into a JSON body, sends it to a
// path below its base address through the engine's web layer, keeps the
// server's cookies in memory and turns the reply into a typed response:
//
//   auto r = co_await client.SendAsync<StatsController::Create::Response>(
//       "/api/stats.json", HttpMethod::POST, request);
//   if (r.HttpStatusCode == 200) ...
//
// Every response carries an outcome: Failed (no usable reply: no base
// address, the test hook fired, the request could not be written, the
// connection failed or timed out, the reply was too large) or Completed (a
// reply came and its body parsed, whatever its HTTP status; an empty body
// gives a default response). A reply body that is not JSON, or JSON of the
// wrong shape for the response type, makes the task throw
// ResponseParseError instead: the caller treats that as a failed exchange.
//
// The address is the base address with its leading and trailing "/" removed,
// followed by the path as given. POST and PUT carry the JSON (UTF-8, no
// byte-order mark, "Content-Type: application/json"); GET and DELETE carry
// none, though their request is still written (and logged). Each request has
// a connect and a total time-out and a cap on the reply size, so a stalled
// back end ends in a Failed response with Failure TimedOut.
//
// Cookies: the "Set-Cookie" values of a reply (each cut before its first
// ";", joined with "; ") replace the stored cookie text of that base address,
// which goes out as the "Cookie" header of every later request; a reply
// without Set-Cookie keeps it. The map lives in memory only and is guarded by
// a lock, so a background parse on a worker thread may run beside it.
//
// LogToConsole writes the client's debug lines (address, request, response,
// response headers) to the engine log. No line carries a cookie: cookie
// header values are written as "(hidden)", and so are the members of the
// request JSON named in LogHiddenMembers (the device and advertising ids).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/web.h"
#include "services/storage/json.h"

namespace Corvix::Network {

// ============================================================================
// Messages and outcomes
// ============================================================================

// The base of every request body.
struct RequestMessage {};

enum class StatusCode : int32_t {
  Completed = 0,    // a reply came and its body parsed (any HTTP status)
  Failed = 1,       // no usable reply
  ServerError = 2,  // (not set by this client)
};

// The base of every response. None of its fields is read from or written to
// JSON: a body fills only the members that the derived type declares.
struct ResponseMessage {
  Network::StatusCode StatusCode = Network::StatusCode::Failed;
  int32_t HttpStatusCode = 0;  // 0 when no reply arrived
  // Why a Failed exchange got no reply (None for a refused or failed start).
  engine::WebFailure Failure = engine::WebFailure::None;
};

// to_json / from_json of message types without members: a request is written
// as {}; a response body must be a JSON object, whatever it holds.
void to_json(Json& j, const RequestMessage&);
void from_json(const Json& j, ResponseMessage&);

enum class HttpMethod : int32_t { GET = 0, POST = 1, PUT = 2, DELETE = 3 };

// "GET", "POST", "PUT", "DELETE"; "" for any other value (which the web layer
// then refuses).
std::string ToHttpVerb(HttpMethod method);

// The reply body was not JSON or not of the response type's shape.
class ResponseParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// ============================================================================
// The client
// ============================================================================
class IServiceClient {
 public:
  virtual ~IServiceClient() = default;
  virtual void SetAuthToken(const std::string& key, const std::string& value) = 0;
  // Untyped send (no request, no response type).
  virtual engine::Task<ResponseMessage> SendAsync(std::string path, HttpMethod method) = 0;
};

class EngineServiceClient : public IServiceClient {
 public:
  EngineServiceClient() = default;
  EngineServiceClient(const EngineServiceClient&) = delete;
  EngineServiceClient& operator=(const EngineServiceClient&) = delete;

  // Cookie text per base address (key: the base address's text form).
  std::map<std::string, std::string> CookieContainerAndroidWorkaround;
  std::optional<std::string> baseUri;  // none: every request fails unsent
  bool BackgroundJsonParsing = false;  // parse reply bodies on a worker thread
  bool LogToConsole = false;
  bool ChunkedTransfer = true;         // send request bodies chunked
  // Test hook: N > 0 makes the N-th following request fail unsent.
  int32_t FailOnRequestNumber = 0;
  // Per-request limits (the web layer's defaults are the same time-outs).
  long ConnectTimeoutMs = 10000;
  long TimeoutMs = 30000;
  long MaxResponseBytes = 1L << 20;
  // Members of the request JSON whose values the log lines hide.
  std::vector<std::string> LogHiddenMembers = {"device_id", "ad_id"};

  // Sets the base address: an absolute http or https address, or "" for
  // none. Another text is one error line and leaves no base address.
  bool SetBaseUri(const std::string& address);

  // Sends request (anything with a to_json) and completes on the main thread
  // with the response (a type derived from ResponseMessage with a from_json).
  template <class TResponse, class TRequest>
  engine::Task<TResponse> SendAsync(std::string path, HttpMethod method, TRequest request);

  // The stored cookie text for the current base address ("" for none).
  std::string CookieHeader();

  // Not implemented (nothing calls them): they throw NotImplementedError.
  void SetAuthToken(const std::string& key, const std::string& value) override;
  engine::Task<ResponseMessage> SendAsync(std::string path, HttpMethod method) override;
  template <class TResponse>
  engine::Task<TResponse> SendAsync(std::string path, HttpMethod method) {
    throw NotImplementedError("EngineServiceClient::SendAsync without a request");
  }

 private:
  struct Reply {
    bool network_error = true;
    engine::WebFailure failure = engine::WebFailure::None;
    int32_t status = 0;
    std::string body;
  };
  // Steps before the body: base address, request address, test hook.
  bool BeginRequest(const std::string& path, HttpMethod method, std::string* url);
  // Writes the request JSON (and logs it); false when it cannot be written.
  bool WriteRequest(const Json& request, std::string* json);
  engine::Task<Reply> Exchange(std::string url, HttpMethod method, std::string json);
  void StoreCookies(const engine::WebRequest& reply, const std::string& base);
  void Log(const std::string& line) const;

  template <class TResponse>
  static TResponse ParseResponse(const std::string& body) {
    try {
      return JSON::Parse(body).template get<TResponse>();
    } catch (const std::exception& e) {
      throw ResponseParseError(std::string("reply body is not the expected JSON: ") + e.what());
    }
  }

  std::mutex cookie_lock_;
};

template <class TResponse, class TRequest>
engine::Task<TResponse> EngineServiceClient::SendAsync(std::string path, HttpMethod method, TRequest request) {
  TResponse response{};
  response.StatusCode = StatusCode::Failed;
  std::string url;
  if (!BeginRequest(path, method, &url)) co_return response;
  std::string json;
  {
    std::optional<Json> written;
    try {
      written.emplace(request);
    } catch (const std::exception& e) {
      Log("=== Exception during json serialization");
      Log(e.what());
      co_return response;
    }
    if (!WriteRequest(*written, &json)) co_return response;
  }
  engine::Task<Reply> exchange = Exchange(std::move(url), method, std::move(json));
  Reply reply = co_await exchange;
  response.HttpStatusCode = reply.status;
  response.Failure = reply.failure;
  if (reply.network_error) co_return response;
  if (reply.body.empty()) {
    response = TResponse{};
  } else if (BackgroundJsonParsing) {
    // Named locals: g++ 12 destroys temporaries of a co_await expression twice.
    std::shared_ptr<const std::string> body = std::make_shared<const std::string>(std::move(reply.body));
    engine::Task<TResponse> parse = engine::RunOnWorker([body] { return ParseResponse<TResponse>(*body); });
    response = co_await parse;
  } else {
    co_await engine::Delay(1);
    response = ParseResponse<TResponse>(reply.body);
    co_await engine::Delay(1);
  }
  response.StatusCode = StatusCode::Completed;
  response.HttpStatusCode = reply.status;
  response.Failure = engine::WebFailure::None;
  co_return response;
}

// ============================================================================
// Controllers
// ============================================================================

// The base of the back end's controllers. Its client is configured from the
// scene by EngineServiceClientHost; the statistics controllers send through
// the tracker's client instead.
class Controller {
 public:
  static IServiceClient& ServiceClient();  // made on first use
  static void ResetStatics();
};

}  // namespace Corvix::Network
