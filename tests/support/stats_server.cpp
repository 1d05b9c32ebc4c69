// stats_server.cpp - launching and stopping didovi-stats-server.
#include "support/stats_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef DIDOVI_STATS_SERVER
#error "DIDOVI_STATS_SERVER (the server's path) comes from tests/cmake/stats_server.cmake"
#endif

namespace didovi::test {

// Runs the stats server as a child process inside a temporary folder that lasts as long as the
// object. Start forks and execs it, then reads its stdout through a pipe until the line that names
// its port arrives. Stop and Kill differ only in the signal they send; both leave reaping the
// child and closing the pipe to Wait. The readers reopen the log or events file on each call, so
// they see what is on disk at that moment, whether or not the server still runs.
StatsServer::StatsServer() {
  std::string templ = (std::filesystem::temp_directory_path() / "didovi-stats-XXXXXX").string();
  if (::mkdtemp(templ.data())) dir_ = templ;
}

StatsServer::~StatsServer() {
  Stop();
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::string StatsServer::ProgramPath() { return DIDOVI_STATS_SERVER; }
std::string StatsServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string StatsServer::events_path() const { return dir_ + "/events.jsonl"; }

bool StatsServer::Start(const std::vector<std::string>& args, int port) {
  // An empty dir_ means the constructor could not make its folder, so there is nowhere to put the
  // events and log files.
  if (running() || dir_.empty()) return false;
  int out[2];
  // Close-on-exec drops both original pipe ends in the server; the dup2 copy on stdout does not
  // inherit the flag and survives.
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  std::vector<std::string> argv_text = {ProgramPath(), "--port", std::to_string(port), "--events", events_path()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers borrow the strings' buffers, so argv_text must not change from here until
  // execv.
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log_path = dir_ + "/server.log";
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  if (pid == 0) {
    // The child: dies with the test process; stdout to the pipe, stderr to the log.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent
    // pid reveals that case.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(out[1], STDOUT_FILENO);
    const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) ::dup2(log, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  pid_ = pid;
  out_fd_ = out[0];

  // Ready when it prints "listening on http://127.0.0.1:<port>".
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{out_fd_, POLLIN, 0};
    // The 100 ms timeout lets the loop recheck its deadline while the server is silent.
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(out_fd_, buf, sizeof buf);
    // Zero means end of file: the server exited or closed stdout before finishing its line.
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  const size_t colon = line.rfind(':');
  port_ = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
  if (line.rfind("listening on ", 0) != 0 || port_ <= 0) {
    std::fprintf(stderr, "didovi-stats-server did not start: %s\n%s\n", line.c_str(), log_text().c_str());
    Kill();
    return false;
  }
  return true;
}

void StatsServer::Wait(int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    // WNOHANG keeps this a poll; a match also reaps the child, so its pid must be forgotten.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  out_fd_ = -1;
}

void StatsServer::Stop() {
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  Wait(5);
}

void StatsServer::Kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  Wait(5);
}

std::string StatsServer::log_text() const {
  std::ifstream in(dir_ + "/server.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<nlohmann::ordered_json> StatsServer::Events() const {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(events_path());
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

std::vector<nlohmann::ordered_json> StatsServer::Sessions() const {
  std::vector<nlohmann::ordered_json> out;
  // A line without "kind" yields null here, which matches no string, so it is skipped.
  for (auto& e : Events())
    if (e["kind"] == "session") out.push_back(e["body"]);
  return out;
}

std::vector<nlohmann::ordered_json> StatsServer::Records() const {
  std::vector<nlohmann::ordered_json> out;
  for (auto& e : Events())
    if (e["kind"] == "stat") out.push_back(e["body"]);
  return out;
}

}  // namespace didovi::test
