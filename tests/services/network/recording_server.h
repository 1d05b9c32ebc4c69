// recording_server.h - a loopback server (support/loopback_server.h) that
// answers every path with a test's handler and keeps every request it saw.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace didovi::test {

class RecordingServer {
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

  explicit RecordingServer(Handler handler) : handler_(std::move(handler)) {
    auto any = [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        seen_.push_back({req.method, req.path, req.body, req.headers});
      }
      handler_(req, res);
    };
    const char* every_path = R"(/.*)";
    loopback_.server.Get(every_path, any);
    loopback_.server.Post(every_path, any);
    loopback_.server.Put(every_path, any);
    loopback_.server.Delete(every_path, any);
    loopback_.Start();
  }
  std::string Url() const { return loopback_.Url(""); }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
  }

 private:
  Handler handler_;
  std::mutex mu_;
  std::vector<Seen> seen_;
  testsupport::LoopbackServer loopback_;  // last: stops before the rest goes away
};

}  // namespace didovi::test
