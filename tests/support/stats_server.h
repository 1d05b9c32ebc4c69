// stats_server.h - runs didovi-stats-server for a test.
//
//   didovi::test::StatsServer server;
//   ASSERT_TRUE(server.Start({"--fail-every", "3"}));
//   tracker.ServerUrl = server.Url();
//   ... later: server.Records() holds every accepted record, in arrival order.
//
// Start launches the program built with the tests on a free port of
// 127.0.0.1 (or the given one) in a temporary folder of its own, and returns
// once it listens. The events file and the server's request log (stderr)
// stay in that folder across a Stop and a later Start, so a test can take
// the back end down and bring it back on the same port. The destructor stops
// the server and removes the folder; a server whose test process dies is
// killed with it.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace didovi::test {

class StatsServer {
 public:
  StatsServer();
  ~StatsServer();
  StatsServer(const StatsServer&) = delete;
  StatsServer& operator=(const StatsServer&) = delete;

  // Starts the server with these extra arguments; port 0 takes a free one
  // (a restart after Stop may pass port() to keep the address).
  bool Start(const std::vector<std::string>& args = {}, int port = 0);
  // SIGTERM, then SIGKILL if it has not ended within 5 seconds.
  void Stop();
  // SIGKILL at once (a back end that vanishes).
  void Kill();
  bool running() const { return pid_ > 0; }

  int port() const { return port_; }
  std::string Url() const;  // "http://127.0.0.1:<port>"
  const std::string& dir() const { return dir_; }
  std::string events_path() const;
  std::string log_text() const;  // the server's stderr: one line per request

  // The lines of the events file, parsed; Sessions() and Records() are the
  // "body" members of the session and record lines.
  std::vector<nlohmann::ordered_json> Events() const;
  std::vector<nlohmann::ordered_json> Sessions() const;
  std::vector<nlohmann::ordered_json> Records() const;

  // The program's path (from the build).
  static std::string ProgramPath();

 private:
  void Wait(int seconds);
  std::string dir_;
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int port_ = 0;
};

}  // namespace didovi::test
