// engine_service_client.cpp - the client's exchange: address, body, cookies, log.
#include "services/network/engine_service_client.h"

#include <cctype>
#include <memory>

#include "engine/log.h"

namespace Corvix::Network {

// A request type derived from RequestMessage without its own to_json also converts to this
// overload, and its members are then silently left out of the body.
void to_json(Json& j, const RequestMessage&) { j = Json::object(); }
void from_json(const Json& j, ResponseMessage&) { JSON::RequireObject(j, "response"); }

std::string ToHttpVerb(HttpMethod method) {
  switch (method) {
    case HttpMethod::GET: return "GET";
    case HttpMethod::POST: return "POST";
    case HttpMethod::PUT: return "PUT";
    case HttpMethod::DELETE: return "DELETE";
  }
  return "";
}

namespace {

constexpr const char* kHidden = "(hidden)";

bool IsCookieHeader(const std::string& name) {
  return engine::SameHeaderName(name, "Set-Cookie") || engine::SameHeaderName(name, "Cookie");
}

// A copy of the request for the log, with the named members' values hidden
// wherever they appear.
void HideMembers(Json& j, const std::vector<std::string>& names) {
  // Works in place, so the caller must pass a copy and never the request that is to be sent.
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      bool hide = false;
      for (const auto& n : names) hide = hide || key == n;
      // A null stays null, so the log still shows that the value was missing. A named member
      // holding an object or array is replaced whole, without going into it.
      if (hide && !value.is_null()) {
        value = kHidden;
      } else {
        HideMembers(value, names);
      }
    }
  } else if (j.is_array()) {
    for (auto& v : j) HideMembers(v, names);
  }
}

// Only the ends are cut: "/a/b//" gives "a/b", and a text of slashes alone gives "".
std::string TrimSlashes(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == '/') ++b;
  while (e > b && s[e - 1] == '/') --e;
  return s.substr(b, e - b);
}

bool IsAbsoluteHttp(const std::string& address) {
  std::string lower;
  for (char c : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t scheme = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
  if (scheme == 0 || address.size() <= scheme || address[scheme] == '/') return false;
  // Refuses spaces, line breaks and other control characters anywhere in the address. The unsigned
  // cast keeps UTF-8 bytes from counting as negative and being refused too.
  for (char c : address)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace

// ============================================================================
// Set-up
// ============================================================================
bool EngineServiceClient::SetBaseUri(const std::string& address) {
  if (address.empty()) {
    baseUri.reset();
    return true;
  }
  if (!IsAbsoluteHttp(address)) {
    engine::log::Error("EngineServiceClient: \"" + address + "\" is not an absolute http or https address");
    // A bad address also drops the earlier one, so later requests fail unsent instead of going to
    // the old back end.
    baseUri.reset();
    return false;
  }
  baseUri = address;
  return true;
}

std::string EngineServiceClient::CookieHeader() {
  std::lock_guard<std::mutex> lock(cookie_lock_);
  if (!baseUri) return "";
  auto it = CookieContainerAndroidWorkaround.find(*baseUri);
  return it == CookieContainerAndroidWorkaround.end() ? "" : it->second;
}

void EngineServiceClient::SetAuthToken(const std::string&, const std::string&) {
  throw NotImplementedError("EngineServiceClient::SetAuthToken");
}

engine::Task<ResponseMessage> EngineServiceClient::SendAsync(std::string, HttpMethod) {
  throw NotImplementedError("EngineServiceClient::SendAsync without types");
}

void EngineServiceClient::Log(const std::string& line) const {
  if (LogToConsole) engine::log::Info(line);
}

// ============================================================================
// The exchange
// ============================================================================
bool EngineServiceClient::BeginRequest(const std::string& path, HttpMethod method, std::string* url) {
  if (!baseUri) return false;
  *url = TrimSlashes(*baseUri) + path;
  Log("=== EngineServiceClient - SendAsync: " + ToHttpVerb(method) + " \"" + *url + "\"");
  if (FailOnRequestNumber >= 0) {
    // With 3, the next two requests see 3 and 2 and pass, and the third sees 1 and fails. The
    // counter then runs on to -1, where the hook rests. Requests refused for lack of a base
    // address are not counted.
    const int32_t was = FailOnRequestNumber--;
    if (was == 1) {
      Log("=== Debug failed request");
      return false;
    }
  }
  return true;
}

bool EngineServiceClient::WriteRequest(const Json& request, std::string* json) {
  // The replace handler writes invalid UTF-8 as the replacement character, where the default
  // handler would throw and the request would fail.
  try {
    *json = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Log("=== Exception during json serialization");
    Log(e.what());
    return false;
  }
  if (LogToConsole) {
    // The body text is already written at this point, so hiding members in the copy cannot change
    // what is sent.
    Json shown = request;
    HideMembers(shown, LogHiddenMembers);
    Log("=== Request:\n" + JSON::Dump(shown) + "\n");
  }
  return true;
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle once it suspends.
engine::Task<EngineServiceClient::Reply> EngineServiceClient::Exchange(std::string url, HttpMethod method,
                                                                       std::string json) {
  engine::WebRequest request;
  request.url = std::move(url);
  request.method = ToHttpVerb(method);
  request.chunked = ChunkedTransfer;
  request.connect_timeout_ms = ConnectTimeoutMs;
  request.total_timeout_ms = TimeoutMs;
  request.max_response_bytes = MaxResponseBytes;
  if (engine::MethodSendsBody(request.method)) request.SetJsonBody(std::move(json));
  // Needs a base address, which BeginRequest has checked. The copy is made before the wait because
  // SetBaseUri may change the member while the request is under way.
  const std::string base = *baseUri;  // the cookies belong to the address the request went to
  {
    // The block releases the lock before the co_await below. Held across the wait, it would block
    // other cookie users and might be unlocked on another thread.
    std::lock_guard<std::mutex> lock(cookie_lock_);
    auto it = CookieContainerAndroidWorkaround.find(base);
    if (it != CookieContainerAndroidWorkaround.end()) request.headers.emplace_back("Cookie", it->second);
  }

  engine::Task<std::shared_ptr<engine::WebRequest>> fetch = engine::Web::Fetch(std::move(request));
  std::shared_ptr<engine::WebRequest> done = co_await fetch;

  Log("=== Response " + std::to_string(done->status) + " isDone: " + (done->done ? "True" : "False") +
      " isError: " + (done->network_error ? "True" : "False") + "\n" + done->response_body + "\n");
  Reply reply;
  reply.status = static_cast<int32_t>(done->status);
  reply.failure = done->failure;
  reply.network_error = done->network_error;
  // Leaves before StoreCookies, so a failed exchange keeps the stored cookies and returns an empty
  // body. An HTTP error status such as 500 is not a network error and goes on below.
  if (done->network_error) {
    Log("webRequest failed with error code: " + std::to_string(done->status) + " (" + done->error + ")");
    if (done->failure == engine::WebFailure::TimedOut)
      engine::log::Warning("EngineServiceClient: the back end did not answer in time: " + done->error);
    co_return reply;
  }
  StoreCookies(*done, base);
  reply.body = std::move(done->response_body);
  co_return reply;
}

void EngineServiceClient::StoreCookies(const engine::WebRequest& reply, const std::string& base) {
  std::lock_guard<std::mutex> lock(cookie_lock_);
  try {
    if (LogToConsole) {
      std::string line = "=== Cookies:\n";
      for (const auto& [name, value] : reply.response_headers)
        line += "\"" + name + "\" -> \"" + (IsCookieHeader(name) ? kHidden : value) + "\"\n";
      Log(line);
    }
    std::string joined;
    bool any = false;
    // "a=1; Path=/" and "b=2; Secure" become "a=1; b=2". A value without ";" is taken whole, since
    // find then returns npos.
    for (const auto& [name, value] : reply.response_headers) {
      if (!engine::SameHeaderName(name, "Set-Cookie")) continue;
      if (any) joined += "; ";
      joined += value.substr(0, value.find(';'));
      any = true;
    }
    // The new text replaces the old and is not merged: with "a=1; b=2" stored, a reply that sets
    // only a=3 leaves "a=3".
    if (any) CookieContainerAndroidWorkaround[base] = joined;
  } catch (const std::exception& e) {
    // An exception ends here as a log line, so trouble with cookies does not cost the caller the
    // reply.
    Log(std::string("Failed to get Cookie headers: ") + e.what());
  }
}

// ============================================================================
// Controller
// ============================================================================
namespace {
std::unique_ptr<IServiceClient> g_controller_client;
}

IServiceClient& Controller::ServiceClient() {
  if (!g_controller_client) g_controller_client = std::make_unique<EngineServiceClient>();
  return *g_controller_client;
}

// References from earlier ServiceClient() calls dangle after this. The next call makes a new
// client without cookies or a base address, which must be set again before it can send.
void Controller::ResetStatics() { g_controller_client.reset(); }

}  // namespace Corvix::Network
