// simple_storage.cpp - key to file, and the file reads and writes.
#include "services/storage/simple_storage.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/files.h"
#include "engine/log.h"

namespace Corvix {

namespace {
std::unique_ptr<SimpleStorage> g_instance;

// A key is plain names joined by "/".
bool SafeKey(const std::string& key) {
  if (key.empty() || key.find('\\') != std::string::npos || key.find('\0') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = key.find('/', start);
    const std::string name = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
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

void SimpleStorage::ResetStatics() { g_instance.reset(); }

std::string SimpleStorage::FilePathForKey(const std::string& key) const {
  if (!SafeKey(key)) return "";
  return engine::Files::Join(SavePath, key + ".json");
}

bool SimpleStorage::ReadText(const std::string& key, std::string* text) const {
  const std::string path = FilePathForKey(key);
  if (path.empty()) {
    engine::log::Error("SimpleStorage: refusing the key \"" + key + "\" (it must be plain names joined by /)");
    return false;
  }
  return engine::Files::ReadAll(path, *text);
}

void SimpleStorage::WriteText(const std::string& key, const std::string& text) const {
  const std::string path = FilePathForKey(key);
  if (path.empty()) throw StorageError("SimpleStorage: refusing the key \"" + key + "\"");
  if (!engine::Files::WriteAtomic(path, text)) throw StorageError("SimpleStorage: cannot write " + path);
}

void SimpleStorage::Delete(const std::string& key) {
  const std::string path = FilePathForKey(key);
  if (path.empty()) throw StorageError("SimpleStorage: refusing the key \"" + key + "\"");
  if (!engine::Files::Exists(path)) return;
  if (!engine::Files::Delete(path))
    throw StorageError("SimpleStorage: cannot delete " + path + ": " + std::strerror(errno));
}

void SimpleStorage::DeleteAll() {
  std::error_code ec;
  std::filesystem::remove_all(SavePath, ec);
  if (ec) throw StorageError("SimpleStorage: cannot delete " + SavePath + ": " + ec.message());
}

}  // namespace Corvix
