// didovi-stats-server - a statistics back end of our own, for development and tests.
//
// Serves the game's three back-end calls on 127.0.0.1:
//
//   POST /api/sessions.json   {"session":{...}}  -> 200 {} and a session cookie
//   POST /api/stats.json      {"stats":[...]}    -> 200 {} (401 without a live session)
//   GET  /api/remote_config                      -> 200 {"config":{...}}
//
// Every request is checked strictly (path, method, content type, member
// names and order, types, batch size, cookie); what does not match is
// answered 400 with {"error":"<reason>"}. Each accepted session and each
// accepted record is appended to the events file as one JSON line:
//
//   {"kind":"session","session":1,"body":{...the session...}}
//   {"kind":"stat","session":1,"body":{...the record...}}
//
// Sessions are numbered from 1 in the order they were made; the cookie
// itself is written nowhere.
//
// Faults on request (counted over the requests of the --faults-on calls):
// every Nth answered 500, or an HTML page, or its reply dropped after it was
// stored; every reply delayed; the first batch of a session refused 401 once.
// Once listening it prints "listening on http://127.0.0.1:<port>" on stdout.
// SIGINT or SIGTERM stop it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <random>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "checks.h"

namespace {

using stats_server::Json;

// Printed on stdout for --help and on stderr after a bad argument. The option names are repeated
// in ParseArgs, so change both together.
const char* const kUsage =
    "usage: didovi-stats-server [options]\n"
    "  --port N             port on 127.0.0.1 (0, the default: a free port, printed on stdout)\n"
    "  --events FILE        append accepted sessions and records here, one JSON line each\n"
    "                       (default: stats-events.jsonl in the current folder)\n"
    "  --config FILE        remote configuration: a JSON object served as \"config\" (read at every request;\n"
    "                       none: {})\n"
    "  --app-id ID          accept only sessions of this app id\n"
    "  --faults-on LIST     calls the faults count and hit: sessions,stats,config (default: stats)\n"
    "  --fail-every N       every Nth such request is answered 500; nothing is stored\n"
    "  --html-every N       every Nth is answered 200 with an HTML page; nothing is stored\n"
    "  --drop-every N       every Nth is stored, then its connection is closed before the reply\n"
    "  --delay-ms N         every such reply waits N ms\n"
    "  --unauthorized-once  the first batch that comes with a live session is answered 401 and the session ends\n"
    "  --unnamed-refusals   a refused batch's 400 says only \"malformed batch\", not which record\n"
    "  --quiet              no line per request on stderr\n";

// The values are separate bits, so that Options::faults_on can hold any mix of calls and Answer
// can test one with &.
enum Call { kSessions = 1, kStats = 2, kConfig = 4 };

// Zero in fail_every, html_every, drop_every or delay_ms turns that fault off.
struct Options {
  int port = 0;
  std::string events = "stats-events.jsonl";
  std::string config;
  std::string app_id;
  int faults_on = kStats;
  long fail_every = 0, html_every = 0, drop_every = 0, delay_ms = 0;
  bool unauthorized_once = false;
  bool unnamed_refusals = false;
  bool quiet = false;
};

// On false, error holds the reason and o may already carry the options read before the bad one. An
// option given twice keeps its last value.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
  // Reads the argument after position i and moves i onto it, so the loop does not take the value
  // for an option. Trailing text, as in "12x", and negative numbers are refused.
  auto number = [&](int& i, long* out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    const long v = std::strtol(argv[++i], &end, 10);
    if (!end || *end || v < 0) return false;
    *out = v;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long v = 0;
    if (a == "--port") {
      if (!number(i, &v) || v > 65535) return error = "--port needs 0 to 65535", false;
      o.port = static_cast<int>(v);
    } else if (a == "--events" || a == "--config" || a == "--app-id" || a == "--faults-on") {
      if (i + 1 >= argc) return error = a + " needs a value", false;
      const std::string value = argv[++i];
      if (a == "--events") o.events = value;
      if (a == "--config") o.config = value;
      if (a == "--app-id") o.app_id = value;
      if (a == "--faults-on") {
        // A given list replaces the default instead of adding to it: "sessions,config" gives 1 | 4
        // = 5, which leaves stats without faults.
        o.faults_on = 0;
        std::stringstream ss(value);
        std::string part;
        while (std::getline(ss, part, ',')) {
          if (part == "sessions") o.faults_on |= kSessions;
          else if (part == "stats") o.faults_on |= kStats;
          else if (part == "config") o.faults_on |= kConfig;
          else return error = "--faults-on takes sessions, stats and config", false;
        }
      }
    } else if (a == "--fail-every" || a == "--html-every" || a == "--drop-every" || a == "--delay-ms") {
      if (!number(i, &v)) return error = a + " needs a whole number", false;
      if (a == "--fail-every") o.fail_every = v;
      if (a == "--html-every") o.html_every = v;
      if (a == "--drop-every") o.drop_every = v;
      if (a == "--delay-ms") o.delay_ms = v;
    } else if (a == "--unauthorized-once") {
      o.unauthorized_once = true;
    } else if (a == "--unnamed-refusals") {
      o.unnamed_refusals = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else {
      return error = "unknown argument " + a, false;
    }
  }
  return true;
}

// ============================================================================
// The server's state (handlers run on a thread pool: one lock for all)
// ============================================================================
class Backend {
 public:
  // The file name is read from o_, since o has been moved from by then. This needs o_ to be
  // declared before events_, because members are initialised in that order. Append mode keeps the
  // lines of earlier runs.
  explicit Backend(Options o) : o_(std::move(o)), events_(o_.events, std::ios::app) {}
  bool events_open() const { return events_.good(); }

  // Ends the program between two requests' writes, without waiting for idle
  // keep-alive connections to time out.
  [[noreturn]] void Exit() {
    // Appending happens under this mutex, so once it is held no batch is half written. It is never
    // released, which keeps other handlers from starting a write before the process ends.
    std::lock_guard<std::mutex> lock(mu_);
    events_.flush();
    std::fflush(stderr);
    // _Exit runs no destructors and flushes no streams, hence the two flushes before it.
    std::_Exit(0);
  }

  // Answer takes the mutex itself and has released it on return. The mutex is not recursive, so it
  // must not be held around that call. A dropped reply is logged with status 0.
  void Handle(Call call, const httplib::Request& req, httplib::Response& res) {
    std::string note;
    const int status = Answer(call, req, res, note);
    if (!o_.quiet) {
      std::lock_guard<std::mutex> lock(mu_);
      std::fprintf(stderr, "%s %s -> %d%s%s\n", req.method.c_str(), req.path.c_str(), status, note.empty() ? "" : " ",
                   note.c_str());
    }
  }

 private:
  static void Error(httplib::Response& res, int status, const std::string& why) {
    // The doubled braces build an object with one member.
    Json body = {{"error", why}};
    res.status = status;
    res.set_content(body.dump(), "application/json");
  }

  // Walks the "name=value" pairs between semicolons and returns the value of the first match.
  // "a=1; didovi_session=ab" gives "ab". Without a match the result is empty, which equals no
  // stored id, as those have 32 characters.
  static std::string CookieSession(const httplib::Request& req) {
    const std::string cookies = req.get_header_value("Cookie");
    size_t at = 0;
    while (at < cookies.size()) {
      size_t end = cookies.find(';', at);
      if (end == std::string::npos) end = cookies.size();
      std::string pair = cookies.substr(at, end - at);
      while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
      // 15 is the length of "didovi_session="; it has to follow any change of the cookie's name.
      if (pair.rfind("didovi_session=", 0) == 0) return pair.substr(15);
      at = end + 1;
    }
    return "";
  }

  // Call with mu_ held, since it advances the shared rng_. Sixteen divides the generator's range
  // evenly, so the remainder favours no digit.
  std::string NewSessionId() {
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[rng_() % 16];
    return id;
  }

  // Call with mu_ held. dump() escapes line breaks inside strings, so an entry stays on one line,
  // and the flush hands it to the system before the reply goes out.
  void Append(const char* kind, int session, const Json& body) {
    Json line = Json::object();
    line["kind"] = kind;
    line["session"] = session;
    line["body"] = body;
    events_ << line.dump() << '\n';
    events_.flush();
  }

  // Fills the reply; returns its status (0: the connection is dropped).
  int Answer(Call call, const httplib::Request& req, httplib::Response& res, std::string& note) {
    // Stays 0 for a call the faults do not cover; counted requests start at 1, so n > 0 guards
    // each fault below.
    long n = 0;
    {
      // The lock covers only the count. Held any longer, the delay below would stall other
      // requests too. One counter serves all selected calls, and it rises before any check, so
      // refused requests count as well.
      std::lock_guard<std::mutex> lock(mu_);
      if (o_.faults_on & call) n = ++fault_count_;
    }
    if (n > 0 && o_.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o_.delay_ms));
    // Tested before the HTML fault, so it wins when both fall due: with fail_every 3 and
    // html_every 2, request 6 gets the 500. Both return before the body is read, which is why
    // nothing is stored.
    if (n > 0 && o_.fail_every > 0 && n % o_.fail_every == 0) {
      Error(res, 500, "failing on request");
      return 500;
    }
    if (n > 0 && o_.html_every > 0 && n % o_.html_every == 0) {
      res.status = 200;
      res.set_content("<html><body><h1>Sign in to the network</h1></body></html>", "text/html");
      note = "(HTML)";
      return 200;
    }
    // Only decided here; it takes effect at the end, after the request was accepted and stored. A
    // refused request returns earlier and gets its normal error reply.
    const bool drop = n > 0 && o_.drop_every > 0 && n % o_.drop_every == 0;

    const bool is_get = call == kConfig;
    if (req.method != (is_get ? "GET" : "POST")) {
      Error(res, 400, "this path takes " + std::string(is_get ? "GET" : "POST") + ", not " + req.method);
      return 400;
    }
    if (!req.params.empty()) {
      Error(res, 400, "no query string is expected");
      return 400;
    }
    Json body;
    if (is_get) {
      if (!req.body.empty() || req.has_header("Content-Type") || req.has_header("Transfer-Encoding")) {
        Error(res, 400, "a GET carries no body and no Content-Type");
        return 400;
      }
    } else {
      // Compared as a whole, so "application/json; charset=utf-8" is refused.
      if (req.get_header_value("Content-Type") != "application/json") {
        Error(res, 400, "Content-Type must be application/json, not \"" + req.get_header_value("Content-Type") + "\"");
        return 400;
      }
      if (auto e = stats_server::ParseBody(req.body, &body); !e.empty()) {
        Error(res, 400, e);
        return 400;
      }
    }

    // Held until the return, over the session map, the counters and the events file. Sleeping and
    // parsing are done by now, so they do not block other requests.
    std::lock_guard<std::mutex> lock(mu_);
    int status = 200;
    if (call == kSessions) {
      if (auto e = stats_server::CheckSessionRequest(body, o_.app_id); !e.empty()) {
        Error(res, 400, e);
        note = e;
        return 400;
      }
      const std::string id = NewSessionId();
      // Incremented first, so the first session is number 1. Earlier sessions stay live when a new
      // one is made.
      const int number = static_cast<int>(++session_count_);
      sessions_[id] = number;
      Append("session", number, body["session"]);
      res.set_header("Set-Cookie", "didovi_session=" + id + "; Path=/; HttpOnly");
      res.set_content("{}", "application/json");
      note = "(session " + std::to_string(number) + ")";
    } else {
      const std::string id = CookieSession(req);
      auto session = sessions_.find(id);
      // Applies to the configuration call as well as to batches. It comes before the check of the
      // records, so a batch without a live session gets 401 even if its records are malformed.
      if (session == sessions_.end()) {
        res.status = 401;
        res.set_content("{}", "application/json");
        return 401;
      }
      if (call == kStats) {
        if (auto e = stats_server::CheckStatsRequest(body); !e.empty()) {
          // The full reason still reaches the log through note when the reply is kept vague.
          Error(res, 400, o_.unnamed_refusals ? "malformed batch" : e);
          note = e;
          return 400;
        }
        // Placed after the check so that a malformed batch does not use up the one refusal. The
        // flag belongs to the whole run, not to a session. Nothing of the batch is stored, and the
        // client needs a new session to send it again.
        if (o_.unauthorized_once && !unauthorized_done_) {
          unauthorized_done_ = true;
          sessions_.erase(id);
          res.status = 401;
          res.set_content("{}", "application/json");
          note = "(401 once)";
          return 401;
        }
        // Reached only when the whole batch passed, so a batch is stored completely or not at all.
        for (const Json& record : body["stats"]) Append("stat", session->second, record);
        res.set_content("{}", "application/json");
        note = "(" + std::to_string(body["stats"].size()) + " records)";
      } else {
        Json config = Json::object();
        if (!o_.config.empty()) {
          std::ifstream in(o_.config);
          std::stringstream text;
          text << in.rdbuf();
          try {
            config = Json::parse(text.str());
          } catch (const std::exception& e) {
            // Null marks text that does not parse; the test below then treats it like a file that
            // could not be opened or that holds another kind of value.
            config = nullptr;
          }
          if (!in || !config.is_object()) {
            Error(res, 500, "the configuration file " + o_.config + " is not a JSON object");
            return 500;
          }
        }
        Json reply = Json::object();
        reply["config"] = config;
        res.set_content(reply.dump(), "application/json");
      }
    }
    if (drop) {
      // Stored, but the reply never arrives whole: the connection closes
      // after the headers.
      const std::string content = res.body;
      // Emptied so that the reply comes from the provider instead of the body. For "{}" the
      // headers announce 2 + 1 = 3 bytes, and the provider fails before sending one.
      res.body.clear();
      res.set_content_provider(content.size() + 1, "application/json",
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      note += " (dropped)";
      // Only the log sees this 0; the response itself still carries 200.
      status = 0;
    }
    res.status = 200;
    return status;
  }

  Options o_;
  std::ofstream events_;
  // Guards events_ and the members below, and keeps the log lines on stderr whole.
  std::mutex mu_;
  std::map<std::string, int> sessions_;  // cookie value -> session number
  long session_count_ = 0;
  // Counts across all calls chosen by faults_on, not per call or per session.
  long fault_count_ = 0;
  bool unauthorized_done_ = false;
  std::mt19937_64 rng_{std::random_device{}()};
};

}  // namespace

// Exit codes: 0 after --help or a stop signal, 2 for bad arguments, 1 when the events file or the
// port cannot be opened or the listener ends by itself.
int main(int argc, char** argv) {
  Options options;
  std::string error;
  // Looked for ahead of ParseArgs, so help is printed even beside a wrong option.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (!ParseArgs(argc, argv, options, error)) {
    std::fprintf(stderr, "didovi-stats-server: %s\n%s", error.c_str(), kUsage);
    return 2;
  }

  // SIGINT and SIGTERM go to a waiting thread, which stops the server.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Must come before any thread is started: new threads inherit the mask, and a thread that left
  // these signals unblocked could be ended by them before sigwait picks them up.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  Backend backend(options);
  if (!backend.events_open()) {
    std::fprintf(stderr, "didovi-stats-server: cannot open the events file %s\n", options.events.c_str());
    return 1;
  }
  httplib::Server server;
  for (const auto& [path, call] : {std::pair{"/api/sessions.json", kSessions}, std::pair{"/api/stats.json", kStats},
                                   std::pair{"/api/remote_config", kConfig}}) {
    // The init-capture copies call because a structured binding cannot be captured by name in
    // C++17. The same handler is set for each method below, so that a wrong one reaches Answer and
    // gets its 400 with a reason.
    auto handler = [&backend, call = call](const httplib::Request& req, httplib::Response& res) {
      backend.Handle(call, req, res);
    };
    server.Get(path, handler);
    server.Post(path, handler);
    server.Put(path, handler);
    server.Delete(path, handler);
    server.Patch(path, handler);
    server.Options(path, handler);
  }
  // Binding is separate from listening so that the chosen port is known before it is printed. Both
  // ways of failing end up as a value below 1.
  const int port = options.port == 0 ? server.bind_to_any_port("127.0.0.1")
                                     : (server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (port <= 0) {
    std::fprintf(stderr, "didovi-stats-server: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  // listen_after_bind blocks while the server runs, so it gets a thread of its own.
  std::thread listener([&server] { server.listen_after_bind(); });
  std::thread stopper([&backend, stop_signals] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    // Does not return, so a signal ends the program here and the code after listener.join() is not
    // reached.
    backend.Exit();
  });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf("listening on http://127.0.0.1:%d\n", port);
  // Output to a pipe is buffered, so without the flush a program waiting for this line might not
  // see it.
  std::fflush(stdout);
  listener.join();
  // The stopper is still waiting for a signal; destroying it while joinable would call
  // std::terminate.
  stopper.detach();
  return 1;  // the listener ended on its own
}
