// loopback_server.h - an in-process HTTP server on 127.0.0.1 that answers
// with a test's handler and keeps every request it saw.
#pragma once
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace didovi::test {

// Listens on a free port from its own thread, stores a copy of each request and then lets the
// handler answer. The constructor returns only once the server runs, so Url can be used at once.
// The request list is shared between server threads and the test, so it is read and written under
// the mutex.
class LoopbackServer {
 public:
  struct Seen {
    std::string method, path, body;
    httplib::Headers headers;
    std::string Header(const std::string& name) const {
      auto it = headers.find(name);
      return it == headers.end() ? "(none)" : it->second;
    }
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    auto any = [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        seen_.push_back({req.method, req.path, req.body, req.headers});
      }
      // Runs outside the lock, so a slow handler does not block seen(). Handlers may run on
      // several threads and must guard their own state.
      handler_(req, res);
    };
    const char* pattern = R"(/.*)";
    server_.Get(pattern, any);
    server_.Post(pattern, any);
    server_.Put(pattern, any);
    server_.Delete(pattern, any);
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    // stop() ends the listening loop, so the join can return; a thread still joinable at
    // destruction would end the process.
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
  }

 private:
  Handler handler_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::vector<Seen> seen_;
};

}  // namespace didovi::test
