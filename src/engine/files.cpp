// files.cpp - the persistent data folder and atomic writes (POSIX).
#include "engine/files.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.h"

namespace engine {

namespace {
std::string g_data;

std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/didovi";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/didovi";
  return "./didovi-data";
}

std::string Dir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteFully(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}
}  // namespace

const std::string& Files::PersistentDataPath() {
  if (g_data.empty()) SetPersistentDataPath(DefaultDataPath());
  return g_data;
}

void Files::SetPersistentDataPath(const std::string& folder) {
  g_data = folder.empty() ? DefaultDataPath() : folder;
  while (g_data.size() > 1 && g_data.back() == '/') g_data.pop_back();
  if (!MakeDirs(g_data)) log::Error("files: cannot create the data folder " + g_data + ": " + std::strerror(errno));
}

std::string Files::Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

bool Files::ReadAll(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
  const std::string dir = Dir(path);
  if (!MakeDirs(dir)) {
    log::Error("files: cannot create " + dir + ": " + std::strerror(errno));
    return false;
  }
  // Unique per process and per write, so two writers never share a temp file.
  static std::atomic<unsigned> counter{0};
  std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::Error("files: cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  const int err = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    log::Error("files: cannot write " + path + ": " + std::strerror(ok ? errno : err));
    ::unlink(tmp.c_str());
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool Files::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool Files::MakeDirs(const std::string& folder) {
  if (folder.empty()) return false;
  std::string cur;
  size_t i = 0;
  while (i <= folder.size()) {
    size_t slash = folder.find('/', i);
    if (slash == std::string::npos) slash = folder.size();
    cur = folder.substr(0, slash);
    if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    i = slash + 1;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Files::RemoveStaleTemps(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp.";
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::error_code time_ec;
    const auto written = fs::last_write_time(it->path(), time_ec);
    if (time_ec || now - written < std::chrono::minutes(1)) continue;
    if (fs::remove(it->path(), time_ec)) {
      log::Info("Removed an unfinished write: " + name);
      ++removed;
    }
  }
  return removed;
}

}  // namespace engine
