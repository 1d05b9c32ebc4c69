// loopback_server.h - a cpp-httplib server on 127.0.0.1 on a free port,
// listening on its own thread for the life of the object.
#pragma once
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
 public:
  httplib::Server server;

  // Call after adding the handlers.
  bool Start() {
    server.set_keep_alive_max_count(1);  // no idle connection holds stop() up
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  // Stops listening and waits for the server's thread (also on destruction).
  void Stop() {
    server.stop();
    if (thread_.joinable()) thread_.join();
  }
  ~LoopbackServer() { Stop(); }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  std::thread thread_;
  int port_ = 0;
};

}  // namespace testsupport
