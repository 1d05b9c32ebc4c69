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
// Finds and prepares the folder for lasting data, reads whole files up to a size limit, replaces
// files in one step, and gives checked access at offsets to one open file. A stored file goes in
// through WriteAtomic, which creates the folder, fills a temp file beside the target and renames
// it into place, and comes back through ReadStored, which checks what stands at the path before
// sharing its read loop with ReadAll. The folder path and its usable flag are shared globals,
// filled on the first request unless a folder was set earlier. Failures come back as false or -1,
// mostly with errno kept for the caller.
std::string g_data;
bool g_data_usable = false;
// Atomic because writes may run on several threads while the observer is being changed.
std::atomic<Files::WriteObserver> g_write_observer{nullptr};

// An empty variable counts as unset. The last choice is relative, so it depends on the folder the
// process was started in.
std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/didovi";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/didovi";
  return "./didovi-data";
}

// The folder part of a path, never empty, so it can be opened and synced: "/a/b.txt" gives "/a",
// "/b" gives "/" and "b.txt" gives ".".
std::string Dir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// write() may take fewer bytes than asked, so this goes on from where it stopped. A signal (EINTR)
// only repeats the call; on another error errno is left for the caller.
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
// Makes a rename in the folder durable. False (errno set) when the folder
// cannot be opened or synced: the rename may not survive a power cut.
bool SyncFolder(const std::string& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  const bool ok = ::fsync(dfd) == 0;
  // close() may change errno, so the result of fsync is saved across it.
  const int err = errno;
  ::close(dfd);
  errno = err;
  return ok;
}

// Whether something other than a regular file (or a link, which a rename
// replaces without touching what it names) sits at `path`: a device, a pipe,
// a socket or a folder is never replaced.
// When one does, errno says what it is (EISDIR for a folder, else EEXIST).
bool SpecialFileAt(const std::string& path) {
  struct stat st {};
  // lstat sees a link itself, not what it names. A path that cannot be looked at, such as a
  // missing one, counts as not special, and the caller's next step meets the real error.
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return false;
  errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
  return true;
}
}  // namespace

const std::string& Files::PersistentDataPath() {
  // First use without a chosen folder picks the default one. The setter never leaves g_data empty,
  // so this runs at most once.
  if (g_data.empty()) SetPersistentDataPath(DefaultDataPath());
  return g_data;
}

void Files::SetPersistentDataPath(const std::string& folder) {
  // Trailing slashes are dropped so that paths built from the folder look the same however it was
  // given: "/srv/x//" becomes "/srv/x", while "/" alone stays.
  g_data = folder.empty() ? DefaultDataPath() : folder;
  while (g_data.size() > 1 && g_data.back() == '/') g_data.pop_back();
  g_data_usable = MakeDirs(g_data);
  if (!g_data_usable) {
    log::Error("files: cannot create the data folder " + g_data + ": " + std::strerror(errno));
  } else if (::access(g_data.c_str(), W_OK | X_OK) != 0) {
    // The folder exists but files cannot be created in it: that takes both write and search
    // permission.
    g_data_usable = false;
    log::Error("files: the data folder " + g_data + " cannot be written: " + std::strerror(errno));
  }
}

bool Files::PersistentDataUsable() {
  // Called for its effect: it makes sure a folder has been set and checked, otherwise the flag
  // would still hold its initial false.
  PersistentDataPath();
  return g_data_usable;
}

// Puts one slash between the parts unless `a` already ends in one. An empty part adds no slash, so
// Join("", "x") stays the relative "x".
std::string Files::Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

namespace {
// The rest of an open file into `out`, up to `limit` bytes; closes `fd`.
bool ReadOpenFile(int fd, const std::string& path, std::string& out, size_t limit) {
  // Expects `out` to be empty on entry, since its size is what is measured against the limit.
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      out.clear();
      errno = err;
      return false;
    }
    if (n == 0) break;
    // Tested before appending, so `out` never grows past the limit, and a file of exactly `limit`
    // bytes still passes. With a limit of 100000 and full reads, the first 65536 bytes are kept
    // and the second read, which would make 131072, ends in EFBIG.
    if (out.size() + static_cast<size_t>(n) > limit) {
      ::close(fd);
      out.clear();
      // clear() alone would keep the buffer, which may be close to the limit in size.
      out.shrink_to_fit();
      log::Error("files: " + path + " is larger than " + std::to_string(limit) + " bytes; not read");
      errno = EFBIG;
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}
}  // namespace

// Opens whatever the path names, pipes and devices included; the limit is what stops an endless
// one. ReadStored is the stricter choice.
bool Files::ReadAll(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  return ReadOpenFile(fd, path, out, limit);
}

bool Files::ReadStored(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  const auto refuse = [&path](const struct stat& st) {
    log::Error("files: " + path + " is not a regular file (" +
               (S_ISDIR(st.st_mode)    ? "a folder"
                : S_ISFIFO(st.st_mode) ? "a pipe"
                : S_ISSOCK(st.st_mode) ? "a socket"
                                       : "a device") +
               "); not read");
    // Set after the log call, which may change errno itself.
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  };
  // What stands there is looked at before it is opened (a writer waiting
  // at a pipe is not let through), and again once open, non-blocking, in
  // case it was replaced in between.
  struct stat st {};
  // stat follows links, so a link to a regular file passes. A missing file leaves here without a
  // log line, with errno from stat.
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return refuse(st);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // fstat asks about the file that was really opened, so a swap between stat and open cannot slip
  // a pipe or device through.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    ::close(fd);
    if (!S_ISREG(st.st_mode) && st.st_mode != 0) return refuse(st);
    errno = err;
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {  // refused unread (the read below still holds it to the limit)
    ::close(fd);
    log::Error("files: " + path + " is larger than " + std::to_string(limit) + " bytes; not read");
    errno = EFBIG;
    return false;
  }
  // Reserved only after the size check, so the allocation stays within the limit. The size is a
  // hint: the file may still grow or shrink while it is read.
  out.reserve(static_cast<size_t>(st.st_size));
  // Non-blocking mode was only needed for the open; the read loop treats EAGAIN as a failure, so
  // blocking reads are restored.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return ReadOpenFile(fd, path, out, limit);
}

void Files::ObserveWrites(WriteObserver observer) { g_write_observer.store(observer); }

// False does not always mean the old content is still there: when only the last folder sync fails,
// the rename has been made and the target already holds the new bytes.
bool Files::WriteAtomic(const std::string& path, std::string_view bytes, std::string* failure) {
  if (WriteObserver observer = g_write_observer.load()) observer(path);
  // One line says why, with the system's reason `err` (left in errno).
  const auto fail = [failure](const std::string& line, int err, const char* after = "") {
    const std::string text = line + ": " + std::strerror(err) + after;
    if (failure)
      *failure = text;
    else
      log::Error(text);
    // Restored last, because logging or building the text may have changed errno.
    errno = err;
    return false;
  };
  const std::string dir = Dir(path);
  // Checked before anything is created, so a refused target leaves no folder or temp file behind.
  if (SpecialFileAt(path)) return fail("files: cannot write " + path, errno, " (not a regular file, left as it is)");
  if (!MakeDirs(dir)) return fail("files: cannot create " + dir, errno);
  // Unique per process and per write, so two writers never share a temp file.
  static std::atomic<unsigned> counter{0};
  // The temp file sits beside the target because rename only replaces a file in one step within
  // one file system. RemoveStaleTemps looks for this name pattern, so the two must change
  // together.
  std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("files: cannot write " + tmp, errno);
  // The bytes must reach the disk before the rename; otherwise a power cut could leave the new
  // name on an empty or partial file.
  bool ok = WriteFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  const int err = errno;
  // close() comes first in the expression so that the descriptor is released even when the write
  // failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    // A failed rename has its reason in errno, a failed write or sync in `err`. It is picked
    // before unlink can change errno.
    const int cause = ok ? errno : err;
    ::unlink(tmp.c_str());
    return fail("files: cannot write " + path, cause);
  }
  // The new file is in place, but a power cut could still undo the rename.
  if (!SyncFolder(dir)) return fail("files: cannot sync the folder " + dir + " after writing " + path, errno);
  return true;
}

// Follows links, so a link whose target is gone counts as not existing. A folder counts as
// existing.
bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Removes a link rather than what it names, and fails on a folder. The folder is not synced, so a
// power cut may bring the name back.
bool Files::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool Files::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  return SyncFolder(Dir(to));
}

bool Files::SetAside(const std::string& path, const std::string& suffix) {
  const std::string kept = path + suffix;
  if (SpecialFileAt(path)) {
    // A folder or a device in the file's place is not ours to move; writes
    // there fail and say so.
    log::Error("files: " + path + " is not a file; left as it is");
    return false;
  }
  // A missing `path` fails here too and is logged as an error below.
  if (Rename(path, kept)) {
    log::Warning("files: " + path + " could not be used; it is kept as " + kept);
    return true;
  }
  log::Error("files: cannot set " + path + " aside as " + kept + ": " + std::strerror(errno));
  return false;
}

int64_t Files::Size(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool Files::MakeDirs(const std::string& folder) {
  if (folder.empty()) return false;
  std::string cur;
  size_t i = 0;
  // Creates each prefix in turn: "/a/b" first gives an empty prefix, which is skipped, then "/a",
  // then "/a/b". Prefixes that exist already (EEXIST) are fine.
  while (i <= folder.size()) {
    size_t slash = folder.find('/', i);
    if (slash == std::string::npos) slash = folder.size();
    cur = folder.substr(0, slash);
    if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    i = slash + 1;
  }
  struct stat st {};
  // EEXIST is also reported when a plain file has the name, so the result is checked to be a
  // folder.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Files::RemoveStaleTemps(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  // For "save/prefs.json" this is "prefs.json.tmp." in the folder "save", which matches
  // "prefs.json.tmp.412.0" but not the temp files of other targets.
  const std::string prefix = target.filename().string() + ".tmp.";
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // Kept apart from `ec`, so an entry that cannot be examined or removed is skipped without
    // ending the loop. A folder that cannot be opened sets `ec` and gives 0.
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

// ----------------------------------------------------------------------------
// RandomAccessFile
// ----------------------------------------------------------------------------

bool RandomAccessFile::Fail(const char* what, int64_t offset, int err) {
  error_ = std::string(what) + " " + path_;
  if (offset >= 0) error_ += " at " + std::to_string(offset);
  error_ += ": ";
  error_ += err == 0 ? "end of file" : std::strerror(err);
  return false;
}

bool RandomAccessFile::Open(const std::string& path, Mode mode) {
  // Any earlier file is closed first, so reopening leaks no descriptor. The path is stored before
  // opening so that a failure can name it.
  Close();
  path_ = path;
  error_.clear();
  position_ = 0;
  int flags = O_RDWR | O_CLOEXEC;
  if (mode == Mode::Create) flags |= O_CREAT | O_TRUNC;
  fd_ = ::open(path.c_str(), flags, 0644);
  if (fd_ < 0) return Fail("open", -1, errno);
  return true;
}

void RandomAccessFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the object closed, so a second Close, or the destructor after one, does nothing.
  fd_ = -1;
}

bool RandomAccessFile::ReadAt(int64_t offset, void* out, size_t n) {
  if (fd_ < 0) return Fail("read (not open)", offset, EBADF);
  if (offset < 0) return Fail("read", offset, EINVAL);
  char* p = static_cast<char*>(out);
  int64_t at = offset;
  while (n > 0) {
    ssize_t r = ::pread(fd_, p, n, static_cast<off_t>(at));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Fail("read", at, errno);
    }
    // The offset reported is where the data ran out, not where the read began: 16 bytes asked at
    // 40 in a 50-byte file fail "at 50". `out` then holds the first 10, and position_ is
    // unchanged.
    if (r == 0) return Fail("read", at, 0);
    p += r;
    at += r;
    n -= static_cast<size_t>(r);
  }
  position_ = at;
  return true;
}

bool RandomAccessFile::WriteAt(int64_t offset, const void* data, size_t n) {
  if (fd_ < 0) return Fail("write (not open)", offset, EBADF);
  if (offset < 0) return Fail("write", offset, EINVAL);
  const char* p = static_cast<const char*>(data);
  int64_t at = offset;
  while (n > 0) {
    // pwrite takes its own offset, so the descriptor's file position plays no part. After a
    // failure, earlier parts of the data may already be in the file.
    ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(at));
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail("write", at, errno);
    }
    p += w;
    at += w;
    n -= static_cast<size_t>(w);
  }
  position_ = at;
  return true;
}

bool RandomAccessFile::WriteZeros(int64_t offset, int64_t n) {
  static const char kZeros[65536] = {};
  while (n > 0) {
    // 100000 zeros go out as 65536 and then 34464. A count of zero or less writes nothing and
    // succeeds.
    const size_t chunk = static_cast<size_t>(n < static_cast<int64_t>(sizeof kZeros) ? n : sizeof kZeros);
    if (!WriteAt(offset, kZeros, chunk)) return false;
    offset += static_cast<int64_t>(chunk);
    n -= static_cast<int64_t>(chunk);
  }
  return true;
}

bool RandomAccessFile::Sync() {
  if (fd_ < 0) return Fail("sync (not open)", -1, EBADF);
  // fdatasync also flushes the metadata needed to read the data back, such as a new size, but may
  // leave out timestamps.
  if (::fdatasync(fd_) != 0) return Fail("sync", -1, errno);
  return true;
}

int64_t RandomAccessFile::Size() {
  if (fd_ < 0) {
    Fail("size (not open)", -1, EBADF);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    Fail("size", -1, errno);
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

}  // namespace engine
