// prefs.h - the preference store.
//
// Typed int, float and string values by key, kept in memory and written as
// one JSON file ("prefs.json" in the persistent data folder). Every change
// (a Set that changes a value, a Delete that removes one) writes the file at
// once, and the engine writes it again on every pause and at quit, so a kill
// at any moment leaves the last change on disk. Each write is atomic (temp
// file, fsync, rename): the file is always the old whole or the new whole.
// A write that fails is logged; the store stays marked unsaved and the next
// change or Save() tries again. A damaged file is logged and read as empty.
// A key holds one type at a time; Get with another type returns the default.
#pragma once
#include <string>

namespace engine {

class Prefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file now (false when it could not, or when no file is bound).
  static bool Save();
  // True while a change has not reached the file.
  static bool Unsaved();

  // Engine side: (re)load from this file; "" = <data folder>/prefs.json.
  static void Load(const std::string& path = "");
};

}  // namespace engine
