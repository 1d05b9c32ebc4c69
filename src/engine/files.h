// files.h - the persistent data folder and safe file writes.
//
// The data folder is $XDG_DATA_HOME/didovi, else ~/.local/share/didovi,
// unless --data-dir chose another. WriteAtomic writes a temp file in the same
// folder, fsyncs it, renames it over the target and fsyncs the folder, so a
// crash leaves either the old file or the new one, whole.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Files {
 public:
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(const std::string& folder);  // created if missing
  static std::string Join(const std::string& a, const std::string& b);

  static bool ReadAll(const std::string& path, std::string& out);
  static bool WriteAtomic(const std::string& path, std::string_view bytes);
  static bool Exists(const std::string& path);
  static bool Delete(const std::string& path);
  static bool MakeDirs(const std::string& folder);
  // Removes the temp files that writes of `path` killed half-way left beside
  // it ("<name>.tmp.<pid>.<n>") once they are a minute old (no write still in
  // progress owns them). Returns how many went.
  static int RemoveStaleTemps(const std::string& path);
};

}  // namespace engine
