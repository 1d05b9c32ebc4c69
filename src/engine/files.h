// files.h - the persistent data folder and safe file writes.
//
// The data folder is $XDG_DATA_HOME/didovi, else ~/.local/share/didovi,
// unless --data-dir chose another. WriteAtomic writes a temp file in the same
// folder, fsyncs it, renames it over the target and fsyncs the folder, so a
// crash leaves either the old file or the new one, whole. A write counts only
// when every step worked, the folder's sync included; it never replaces a
// device, a pipe or a folder that sits at the target (only a regular file or
// a link), and on failure it removes only its own temp file.
//
// RandomAccessFile is one open file read and written at explicit offsets, for
// stores that change a few bytes in place (the analytics event queue). Writes
// go straight to the system (nothing is buffered here, so a killed process
// loses nothing it wrote); Sync() makes them durable against power loss.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Files {
 public:
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(const std::string& folder);  // created if missing
  // Whether the data folder exists and can be written (checked when it is set).
  static bool PersistentDataUsable();
  static std::string Join(const std::string& a, const std::string& b);

  // Every file the program reads is small; a read stops at this size, so a
  // path that names an endless or huge file (/dev/zero, a link to one) fails
  // with a clear log line instead of filling the memory.
  static constexpr size_t kMaxReadBytes = 64u << 20;
  // The whole file into `out`; false when it cannot be read or is larger
  // than `limit` (logged, `out` empty).
  static bool ReadAll(const std::string& path, std::string& out, size_t limit = kMaxReadBytes);
  // ReadAll for the files the program stores itself (the save file, the
  // preferences, queues, caches): only a regular file, or a link to one, is
  // read. A pipe, a device or a folder in its place fails at once with a log
  // line and errno set (opening a pipe would wait for a writer that never
  // comes; a device has no end). A missing file fails without a line.
  static bool ReadStored(const std::string& path, std::string& out, size_t limit = kMaxReadBytes);
  // False (logged) when any step failed, the folder's sync included. With
  // `failure` given, the failure's line goes there instead of the log (for a
  // writer that reports a repeated failure once); errno holds its cause.
  static bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* failure = nullptr);
  // For tests: `observer` is called with the path at the start of every
  // WriteAtomic, on the thread that writes (nullptr: none).
  using WriteObserver = void (*)(const std::string& path);
  static void ObserveWrites(WriteObserver observer);
  static bool Exists(const std::string& path);
  static bool Delete(const std::string& path);
  static bool MakeDirs(const std::string& folder);
  // Renames a file over another and makes the rename durable (the folder is
  // fsynced). False with errno set on failure, also when the folder's sync
  // failed after the rename was made.
  static bool Rename(const std::string& from, const std::string& to);
  // Moves a stored file that cannot be used (too large to read, a link to an
  // endless device, unreadable) out of the way as `path` + `suffix`, by a
  // rename: nothing is copied, and what the path named is kept whole for a
  // look later, before the next write puts a new file in its place. Replaces
  // an older file of that name. Only a regular file or a link is moved (a
  // folder or a device at the path stays, and writes there fail). Logged
  // either way; false when it failed.
  static bool SetAside(const std::string& path, const std::string& suffix = ".damaged");
  // Size of a file in bytes, -1 when it cannot be read.
  static int64_t Size(const std::string& path);
  // Removes the temp files that writes of `path` killed half-way left beside
  // it ("<name>.tmp.<pid>.<n>") once they are a minute old (no write still in
  // progress owns them). Returns how many went.
  static int RemoveStaleTemps(const std::string& path);
};

class RandomAccessFile {
 public:
  enum class Mode {
    ReadWrite,  // an existing file
    Create,     // created or emptied
  };
  RandomAccessFile() = default;
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;
  ~RandomAccessFile() { Close(); }

  // False when the file cannot be opened; error() says why.
  bool Open(const std::string& path, Mode mode);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads exactly n bytes at offset; false at the end of the file or on an
  // error (a short read is an error: the file is shorter than asked).
  bool ReadAt(int64_t offset, void* out, size_t n);
  // Writes all n bytes at offset, growing the file as needed.
  bool WriteAt(int64_t offset, const void* data, size_t n);
  // Writes n zero bytes at offset.
  bool WriteZeros(int64_t offset, int64_t n);
  // Makes every write so far durable (fdatasync).
  bool Sync();
  // Current size in bytes, -1 on an error.
  int64_t Size();

  // The offset just past the last read or write (0 after opening).
  int64_t position() const { return position_; }
  const std::string& path() const { return path_; }
  // The last failure as text ("read /x/y at 40: end of file").
  const std::string& error() const { return error_; }

 private:
  bool Fail(const char* what, int64_t offset, int err);
  int fd_ = -1;
  int64_t position_ = 0;
  std::string path_;
  std::string error_;
};

}  // namespace engine
