// simple_storage.cpp - key to file, and the file reads and writes.
#include "services/storage/simple_storage.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "engine/files.h"
#include "engine/log.h"
#include "platform/save_writer.h"

namespace Corvix {

namespace {
// Maps keys to JSON files under one folder and passes writes and deletes to the shared save
// writer. Callers do not wait for the disk: a job that fails leaves its message in a mutex-guarded
// map, and a later call for the same path picks it up and throws. Reads and DeleteAll work
// directly on the caller's thread.
std::unique_ptr<SimpleStorage> g_instance;

// Failures of writes done on the writer thread, by path, until a caller takes them.
struct Failures {
  std::mutex mu;
  std::map<std::string, std::string> by_path;
  void Set(const std::string& path, std::string what) {
    engine::log::Error(what);
    std::lock_guard<std::mutex> lock(mu);
    // emplace keeps the first failure of a path until it is taken; later ones are logged but do
    // not replace it.
    by_path.emplace(path, std::move(what));
  }
};
Failures& WriteFailures() {
  static Failures f;
  return f;
}

// A key is plain names joined by "/".
bool SafeKey(const std::string& key) {
  if (key.empty() || key.find('\\') != std::string::npos || key.find('\0') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = key.find('/', start);
    const std::string name = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Refuses empty and dot names, so "a/b" passes while "/a", "a/", "a//b" and "../a" do not.
    // This keeps the path built from the key inside SavePath.
    if (name.empty() || name == "." || name == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}
}  // namespace

SimpleStorage& SimpleStorage::Instance() {
  if (!g_instance) {
    g_instance = std::make_unique<SimpleStorage>();
    g_instance->SavePath = engine::Files::Join(engine::Files::PersistentDataPath(), "SimpleStorage");
  }
  return *g_instance;
}

void SimpleStorage::ResetStatics() {
  g_instance.reset();
  std::lock_guard<std::mutex> lock(WriteFailures().mu);
  WriteFailures().by_path.clear();
}

void SimpleStorage::PostWrite(const std::string& path, std::string text) {
  // The job may run after the caller has returned, so it shares ownership of the text; copies of
  // the job do not copy the text.
  auto bytes = std::make_shared<const std::string>(std::move(text));
  platform::SaveWriter::Shared().Post(
      [path, bytes] {
        if (!engine::Files::WriteAtomic(path, *bytes)) WriteFailures().Set(path, "SimpleStorage: cannot write " + path);
      },
      path);
}

void SimpleStorage::PostDelete(const std::string& path) {
  platform::SaveWriter::Shared().Post(
      [path] {
        // A file that is already gone counts as deleted, so deleting a missing key is no failure.
        if (engine::Files::Exists(path) && !engine::Files::Delete(path))
          WriteFailures().Set(path, "SimpleStorage: cannot delete " + path + ": " + std::strerror(errno));
      },
      path);
}

std::string SimpleStorage::TakeWriteFailure(const std::string& path) {
  std::lock_guard<std::mutex> lock(WriteFailures().mu);
  auto it = WriteFailures().by_path.find(path);
  if (it == WriteFailures().by_path.end()) return "";
  std::string what = std::move(it->second);
  // The entry is removed as it is handed out, so each failure is reported to one caller only.
  WriteFailures().by_path.erase(it);
  return what;
}

std::string SimpleStorage::FilePathForKey(const std::string& key) const {
  // An empty path means the key was refused, and callers must test for it. "CVXAnalytics/queue"
  // becomes CVXAnalytics/queue.json under SavePath.
  if (!SafeKey(key)) return "";
  return engine::Files::Join(SavePath, key + ".json");
}

bool SimpleStorage::ReadText(const std::string& key, std::string* text) const {
  const std::string path = FilePathForKey(key);
  if (path.empty()) {
    // A refused key is logged and reads as false, the same result as a failed read, whereas
    // WriteText and Delete throw for it.
    engine::log::Error("SimpleStorage: refusing the key \"" + key + "\" (it must be plain names joined by /)");
    return false;
  }
  return engine::Files::ReadStored(path, *text);
}

void SimpleStorage::WriteText(const std::string& key, const std::string& text) const {
  const std::string path = FilePathForKey(key);
  if (path.empty()) throw StorageError("SimpleStorage: refusing the key \"" + key + "\"");
  PostWrite(path, text);
  // The failure may come from an earlier write to this path, since the one just posted may not
  // have run yet. The new text stays posted when this throws.
  if (std::string failure = TakeWriteFailure(path); !failure.empty()) throw StorageError(failure);
}

void SimpleStorage::Delete(const std::string& key) {
  const std::string path = FilePathForKey(key);
  if (path.empty()) throw StorageError("SimpleStorage: refusing the key \"" + key + "\"");
  PostDelete(path);
  if (std::string failure = TakeWriteFailure(path); !failure.empty()) throw StorageError(failure);
}

void SimpleStorage::DeleteAll() {
  std::error_code ec;
  // A folder that does not exist sets no error, so clearing an empty store succeeds.
  std::filesystem::remove_all(SavePath, ec);
  if (ec) throw StorageError("SimpleStorage: cannot delete " + SavePath + ": " + ec.message());
}

}  // namespace Corvix
