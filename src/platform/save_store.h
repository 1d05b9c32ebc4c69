// save_store.h - the game's save file: a typed key-value table kept in one text file.
//
// The table maps text keys to typed values (text, 32-bit and 64-bit integers,
// booleans, 32-bit floats). It is read once at start-up and written whole by
// Flush whenever the game saves.
//
// File layout ("GameSaveData.txt" in the data folder):
//
//   scrambled body, then the five plain characters "[END]"
//
//   body    = entry (";" entry)*        no ";" before the first or after the last
//   entry   = key ":" value ":" letter
//   letter  = S text | I 32-bit int | L 64-bit int | B bool ("T" / "F") | F float
//   key     = the key with every ":" written "\:" and then every ";" written "\;"
//   value   = written as it is (numbers in plain decimal, floats shortest round-trip)
//
// Scrambling: UTF-16 code unit i of the body is XORed with letter i mod 5 of
// the scrambling key (five upper-case letters, a setting; files already written
// depend on it, so it never changes). The same XOR unscrambles. With ASCII
// keys and values the scrambled body stays ASCII but holds control characters
// (and NUL bytes), so the file is read and written as bytes.
//
// Reading is forgiving: everything after the first "[END]" is ignored. A
// damaged separator is repaired where the damage leaves the entry readable
// (a type letter is one character and ends its entry, so a ':' or ';' that
// was hit can mostly be told from its neighbours; see EntryReader in the
// .cpp). An entry that still cannot be understood (too few parts, an unknown
// type letter, a number that does not parse under its letter, bytes that are
// not UTF-8) is kept as a *damaged* value under its key. A damaged or wrongly
// typed value makes that one key's getter answer Failed (unless only its
// letter was hit, see SaveDamaged); the caller keeps its default for that key
// and carries on with the others. A value read whole is never replaced by a
// damaged or repaired one of the same key. Damaged values are never written
// back, and an entry whose key itself is damaged is dropped. A file without
// "[END]" (cut short) loads every entry before the cut; the entry the cut
// went through counts as damaged only under a key that its ':' shows whole,
// so the start of a longer key ("TUT" of "TUTS3") names nothing. Whenever a
// read finds damage, the file as it was is kept beside as
// "GameSaveData.txt.damaged" before any save can overwrite it; a file that
// cannot be read at all (larger than the read limit, a link to an endless
// device, unreadable) is moved there instead (Files::SetAside), so the next
// save never replaces it unseen.
//
// Writing is atomic (and, once the save writer runs, off the main thread):
// the file is written to a temp file in the same folder, synced, renamed over the old one and the folder synced, so a crash, a kill
// or a power cut during a save leaves the previous file whole. Read removes
// temp files that such a save left behind.
//
// DeleteAll (the hidden reset) empties the table and deletes the file; what
// is set after it is written by the next Flush as usual.
//
// Order of entries: the keys set since the last flush come first, in the
// order they were first set (the game sets them in the order its loader
// wants to find them before a cut, see SaveToDevice), then every other key
// of the table in key order. The reader reads by key and does not depend on
// the order. Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace platform {

struct SaveStoreSettings {
  // Folder that holds the file (created on the first write if missing);
  // empty: the engine's persistent data folder.
  std::string folder;
  std::string file_name = "GameSaveData.txt";
  // Five upper-case letters. Changing them makes every existing file unreadable.
  std::string scramble_key = "QBLOK";
};

// An entry that was in the file but could not be understood. When only its
// type letter was wrong (unknown, or not the type of its value), the value
// text is kept: the integer, 64-bit, boolean and float getters read it when
// it is a whole value of their type ("T" or "F" for a boolean).
struct SaveDamaged {
  std::optional<std::string> text;
  bool operator==(const SaveDamaged&) const = default;
};

using SaveValue = std::variant<SaveDamaged, std::string, int32_t, int64_t, bool, float>;

// What a typed getter found.
enum class SaveGet {
  Found,   // the value was stored with this type; `out` holds it
  Absent,  // no such key; `out` untouched
  Failed,  // stored with another type, or damaged in the file; `out` untouched
};

class SaveStore {
 public:
  explicit SaveStore(SaveStoreSettings settings = {});

  // Full path of the save file.
  const std::string& Path() const { return path_; }

  // Loads the file into the table (replacing what it held). A missing file
  // leaves the table empty; a damaged one loads what it can and is kept
  // beside as Path() + ".damaged". Logs "Finished loading save file".
  void Read();
  // The parsing half of Read: the file's bytes into the table.
  void ReadFromBytes(std::string_view bytes);

  bool HasKey(std::string_view key) const;
  SaveGet GetInt(std::string_view key, int32_t& out) const;
  SaveGet GetLong(std::string_view key, int64_t& out) const;
  SaveGet GetBool(std::string_view key, bool& out) const;
  SaveGet GetFloat(std::string_view key, float& out) const;
  SaveGet GetText(std::string_view key, std::string& out) const;

  // Add or replace; each sets the changed flag, also for an unchanged value.
  void SetInt(std::string_view key, int32_t value);
  void SetLong(std::string_view key, int64_t value);
  void SetBool(std::string_view key, bool value);
  void SetFloat(std::string_view key, float value);
  void SetText(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  // Writes the file when something changed since it was read or reset,
  // through the save writer (platform/save_writer.h: on its worker once
  // started). Returns false when a write done at once failed (logged as an
  // error).
  bool Flush();
  // Empties the table and deletes the file; later sets and flushes write a
  // new one.
  void DeleteAll();

  // The file's bytes for the current table (scrambled body + "[END]"), in
  // the order above.
  std::string BuildFileBytes() const;

  // The last Read found a file but could not use it whole (no "[END]", or unreadable).
  bool file_unreadable() const { return file_unreadable_; }
  // The last Read found damage of any kind (and kept the file beside).
  bool file_damaged() const { return file_damaged_; }
  bool changed() const { return changed_; }
  size_t size() const { return table_.size(); }
  const std::map<std::string, SaveValue, std::less<>>& table() const { return table_; }

 private:
  template <typename T>
  SaveGet Get(std::string_view key, T& out) const;
  template <typename T>
  void Set(std::string_view key, T value);
  void DeleteFile() const;
  void RemoveUnfinishedSaves() const;

  SaveStoreSettings settings_;
  std::string path_;
  std::map<std::string, SaveValue, std::less<>> table_;
  // Keys set since the last flush, with the number of their first set: the
  // order the next flush writes them in. A key is known by the address of its
  // string in the table (it stays put until its entry is erased, and every
  // erase drops it here too), so a set costs one search of the table.
  std::unordered_map<const std::string*, uint64_t> set_order_;
  uint64_t next_set_ = 0;
  bool changed_ = false;
  bool file_unreadable_ = false;
  bool file_damaged_ = false;
};

// Scrambling in place; the same call unscrambles. `key` must not be empty.
// Works on UTF-16 code units: pure ASCII text is XORed byte by byte, other
// text is decoded from UTF-8 (bad bytes become U+FFFD), XORed and re-encoded.
void SaveScramble(std::string& text, std::string_view key);

}  // namespace platform
