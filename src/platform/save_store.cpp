#include "platform/save_store.h"
#include "platform/save_writer.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace platform {

namespace {

constexpr std::string_view kEndTag = "[END]";
constexpr std::string_view kDefaultScrambleKey = "QBLOK";

bool ValidScrambleKey(std::string_view key) {
  if (key.size() != 5) return false;
  for (char c : key)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// ============================================================================
// UTF-8 <-> UTF-16 for the scrambling of non-ASCII text
// ============================================================================

// Bad bytes become U+FFFD; with `bad`, each unit also gets a flag telling
// whether it stands for bad bytes.
void DecodeUtf8(std::string_view s, std::u16string& out, std::vector<bool>* bad = nullptr) {
  out.clear();
  out.reserve(s.size());
  if (bad) bad->clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else {
      size_t need = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      if (need != 0 && i + need <= s.size()) {
        uint32_t v = need == 2 ? (c & 0x1F) : need == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (size_t k = 1; k < need; ++k) {
          unsigned char cc = static_cast<unsigned char>(s[i + k]);
          if ((cc & 0xC0) != 0x80) { ok = false; break; }
          v = (v << 6) | (cc & 0x3F);
        }
        bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
        bool surrogate = v >= 0xD800 && v <= 0xDFFF;
        if (ok && !overlong && !surrogate && v <= 0x10FFFF) {
          cp = v;
          len = need;
        }
      }
    }
    const bool was_bad = cp == 0xFFFD && len == 1 && c >= 0x80;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      if (bad) bad->insert(bad->end(), 2, false);
    } else {
      out.push_back(static_cast<char16_t>(cp));
      if (bad) bad->push_back(was_bad);
    }
    i += len;
  }
}

void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void EncodeUtf8(const std::u16string& s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      uint32_t lo = s[++i];
      AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00), out);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(0xFFFD, out);  // a lone surrogate cannot be written as UTF-8
    } else {
      AppendUtf8(u, out);
    }
  }
}

// ============================================================================
// Entry parsing
// ============================================================================

// Position of the first ";" (or ":" when `sep` is ':') that is not escaped by
// a backslash, from `from`; npos when there is none. Only "\:" and "\;" are
// escapes; any other backslash stands for itself.
size_t FindUnescaped(std::string_view s, char sep, size_t from) {
  for (size_t i = from; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == ':' || s[i + 1] == ';')) {
      ++i;
      continue;
    }
    if (c == sep) return i;
  }
  return std::string_view::npos;
}

std::string UnescapeKey(std::string_view k) {
  std::string out;
  out.reserve(k.size());
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i] == '\\' && i + 1 < k.size() && (k[i + 1] == ':' || k[i + 1] == ';')) {
      out.push_back(k[i + 1]);
      ++i;
    } else {
      out.push_back(k[i]);
    }
  }
  return out;
}

void AppendEscapedKey(std::string_view k, std::string& out) {
  for (char c : k) {
    if (c == ':' || c == ';') out.push_back('\\');
    out.push_back(c);
  }
}

template <typename T>
bool ParseInteger(std::string_view s, T& out) {
  if (s.empty()) return false;
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool ParseFloat(std::string_view s, float& out) {
  // Also the spellings of files written by other tools.
  if (s == "NaN") { out = NAN; return true; }
  if (s == "Infinity") { out = INFINITY; return true; }
  if (s == "-Infinity") { out = -INFINITY; return true; }
  if (s.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

std::string Printable(std::string_view s) { return engine::log::Printable(s); }

// The value of one entry from its value text and type letter; a damaged
// value gets `why` filled in.
SaveValue ParseValue(std::string_view text, std::string_view letter, std::string& why) {
  if (letter == "S") return std::string(text);
  if (letter == "B") return text == "T";
  if (letter == "I") {
    int32_t v;
    if (ParseInteger(text, v)) return v;
  } else if (letter == "L") {
    int64_t v;
    if (ParseInteger(text, v)) return v;
  } else if (letter == "F") {
    float v;
    if (ParseFloat(text, v)) return v;
  } else {
    why = "Unsupported type: " + Printable(letter);
    return SaveDamaged{};
  }
  why = "\"" + Printable(text) + "\" is not a number of type " + std::string(letter);
  return SaveDamaged{};
}

// Only the first few damaged entries are logged one by one.
constexpr int kDamagedLogged = 8;

// Splits `s` on every ':' into at most `max` views; returns how many pieces
// there were in all.
size_t SplitPlain(std::string_view s, std::string_view* pieces, size_t max) {
  size_t n = 0, start = 0;
  while (true) {
    size_t p = s.find(':', start);
    std::string_view piece = s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
    if (n < max) pieces[n] = piece;
    ++n;
    if (p == std::string_view::npos) return n;
    start = p + 1;
  }
}

}  // namespace

// ============================================================================
// Scrambling
// ============================================================================

namespace {

// Unscrambling for reading marks every unit that stood for bytes that are not
// UTF-8 with U+FFFF, a noncharacter no stored text holds, so the entry it
// falls in is known to be damaged.
constexpr char16_t kBadUnit = 0xFFFF;
constexpr std::string_view kBadMark = "\xEF\xBF\xBF";

void ScrambleText(std::string& text, std::string_view key, bool mark_bad) {
  const size_t n = key.size();
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  if (ascii) {
    // Both sides below 0x80, so the XOR stays ASCII and the byte index is the code unit index.
    size_t k = 0;
    for (char& c : text) {
      c = static_cast<char>(c ^ key[k]);
      if (++k == n) k = 0;
    }
    return;
  }
  std::u16string units;
  std::vector<bool> bad;
  DecodeUtf8(text, units, mark_bad ? &bad : nullptr);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = mark_bad && bad[i] ? kBadUnit : static_cast<char16_t>(units[i] ^ static_cast<unsigned char>(key[i % n]));
  EncodeUtf8(units, text);
}

}  // namespace

void SaveScramble(std::string& text, std::string_view key) { ScrambleText(text, key, false); }

// ============================================================================
// SaveStore
// ============================================================================

SaveStore::SaveStore(SaveStoreSettings settings) : settings_(std::move(settings)) {
  if (!ValidScrambleKey(settings_.scramble_key)) {
    engine::log::Error("Save scrambling key must be five upper-case letters; using the default");
    settings_.scramble_key = std::string(kDefaultScrambleKey);
  }
  if (settings_.folder.empty()) settings_.folder = engine::Files::PersistentDataPath();
  path_ = engine::Files::Join(settings_.folder, settings_.file_name);
}

void SaveStore::RemoveUnfinishedSaves() const {
  // A save killed half-way leaves its temp file next to the whole old file.
  engine::Files::RemoveStaleTemps(path_);
}

void SaveStore::Read() {
  table_.clear();
  file_unreadable_ = false;
  RemoveUnfinishedSaves();
  if (!engine::Files::Exists(path_)) {
    engine::log::Info("Save file did not exist");
    return;
  }
  std::string bytes;
  if (!engine::Files::ReadAll(path_, bytes)) {
    engine::log::Error("Cannot read save file " + path_);
    file_unreadable_ = true;
    return;
  }
  ReadFromBytes(bytes);
  if (file_damaged_) {
    // The next save writes only what could be read: the file as it was is
    // kept beside, before anything is written.
    const std::string kept = path_ + ".damaged";
    if (engine::Files::WriteAtomic(kept, bytes))
      engine::log::Warning("The damaged save file is kept as " + kept);
    else
      engine::log::Error("Cannot keep the damaged save file as " + kept);
  }
}

void SaveStore::ReadFromBytes(std::string_view bytes) {
  table_.clear();
  file_unreadable_ = false;
  file_damaged_ = false;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark from an editor
  size_t end = bytes.find(kEndTag);
  if (end == std::string_view::npos) {
    // A file cut short (a full disk, a copy that stopped): the entries before
    // the cut are whole; only the last one may be broken, and it reads as
    // damaged. What is left of the tag itself is dropped first.
    engine::log::Warning("Save file did not contain [END] tag; loading the entries before the damage");
    file_unreadable_ = true;
    file_damaged_ = true;
    end = bytes.size();
    for (size_t k = std::min(kEndTag.size() - 1, bytes.size()); k > 0; --k)
      if (bytes.ends_with(kEndTag.substr(0, k))) {
        end = bytes.size() - k;
        break;
      }
  }
  std::string body(bytes.substr(0, end));
  ScrambleText(body, settings_.scramble_key, true);

  std::string_view rest = body;
  size_t start = 0;
  int damaged = 0;
  auto note_damaged = [&damaged](const std::string& line, engine::log::Level level = engine::log::Level::Error) {
    if (++damaged <= kDamagedLogged) engine::log::Write(level, line);
  };
  while (start <= rest.size()) {
    size_t semi = FindUnescaped(rest, ';', start);
    std::string_view entry = rest.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    start = semi == std::string_view::npos ? rest.size() + 1 : semi + 1;
    if (entry.empty()) continue;  // an empty body, or ";;"
    const bool bad_bytes = entry.find(kBadMark) != std::string_view::npos;
    if (bad_bytes) file_damaged_ = true;

    // The key ends at its first unescaped ':'; the rest splits on every ':'.
    std::string key;
    std::string_view pieces[3];  // value, letter, first extra
    size_t count = 0;
    size_t colon = FindUnescaped(entry, ':', 0);
    if (colon != std::string_view::npos) {
      key = UnescapeKey(entry.substr(0, colon));
      count = 1 + SplitPlain(entry.substr(colon + 1), pieces, 3);
    }
    if (count < 3) {
      // A key that ends in a backslash looks like an escape; read it plainly.
      std::string_view plain[4];
      size_t n = SplitPlain(entry, plain, 4);
      if (n >= 3) {
        key = UnescapeKey(plain[0]);
        pieces[0] = plain[1];
        pieces[1] = plain[2];
        pieces[2] = plain[3];
        count = n;
      }
    }
    if (count < 3 || bad_bytes) {
      std::string name = count < 3 ? UnescapeKey(colon != std::string_view::npos ? entry.substr(0, colon) : entry) : key;
      note_damaged("Damaged save entry \"" + Printable(entry) + "\"");
      file_damaged_ = true;
      // A key that is itself damaged names nothing the game knows: it is dropped.
      if (name.find(kBadMark) == std::string::npos) table_.insert_or_assign(std::move(name), SaveDamaged{});
      continue;
    }
    if (count > 3)
      note_damaged("Save key \"" + Printable(key) + "\" has " + std::to_string(count - 3) + " extra parts; ignored",
                   engine::log::Level::Warning);
    std::string why;
    SaveValue value = ParseValue(pieces[0], pieces[1], why);
    if (!why.empty()) {
      note_damaged("Save key \"" + Printable(key) + "\": " + why);
      file_damaged_ = true;
    }
    // Files are written sorted, so the end is almost always the right place.
    table_.insert_or_assign(table_.end(), std::move(key), std::move(value));
  }
  if (damaged > kDamagedLogged)
    engine::log::Error(std::to_string(damaged) + " damaged save entries in all");
  engine::log::Info("Finished loading save file");
}

bool SaveStore::HasKey(std::string_view key) const { return table_.find(key) != table_.end(); }

template <typename T>
SaveGet SaveStore::Get(std::string_view key, T& out) const {
  auto it = table_.find(key);
  if (it == table_.end()) return SaveGet::Absent;
  const T* v = std::get_if<T>(&it->second);
  if (!v) return SaveGet::Failed;
  out = *v;
  return SaveGet::Found;
}

SaveGet SaveStore::GetInt(std::string_view key, int32_t& out) const { return Get(key, out); }
SaveGet SaveStore::GetLong(std::string_view key, int64_t& out) const { return Get(key, out); }
SaveGet SaveStore::GetBool(std::string_view key, bool& out) const { return Get(key, out); }
SaveGet SaveStore::GetFloat(std::string_view key, float& out) const { return Get(key, out); }
SaveGet SaveStore::GetText(std::string_view key, std::string& out) const { return Get(key, out); }

template <typename T>
void SaveStore::Set(std::string_view key, T value) {
  changed_ = true;
  auto it = table_.find(key);
  if (it != table_.end())
    it->second = std::move(value);
  else
    table_.emplace(std::string(key), std::move(value));
}

void SaveStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void SaveStore::SetLong(std::string_view key, int64_t value) { Set(key, value); }
void SaveStore::SetBool(std::string_view key, bool value) { Set(key, value); }
void SaveStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SaveStore::SetText(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SaveStore::DeleteKey(std::string_view key) {
  auto it = table_.find(key);
  if (it == table_.end()) return;
  table_.erase(it);
  changed_ = true;
}

std::string SaveStore::BuildFileBytes() const {
  std::string body;
  body.reserve(table_.size() * 16 + 8);
  char num[32];
  bool first = true;
  for (const auto& [key, value] : table_) {
    if (std::holds_alternative<SaveDamaged>(value)) continue;  // nothing worth keeping
    if (!first) body.push_back(';');
    first = false;
    AppendEscapedKey(key, body);
    body.push_back(':');
    char letter = 'U';
    if (const auto* s = std::get_if<std::string>(&value)) {
      body += *s;
      letter = 'S';
    } else if (const auto* i = std::get_if<int32_t>(&value)) {
      body.append(num, std::to_chars(num, num + sizeof num, *i).ptr);
      letter = 'I';
    } else if (const auto* l = std::get_if<int64_t>(&value)) {
      body.append(num, std::to_chars(num, num + sizeof num, *l).ptr);
      letter = 'L';
    } else if (const auto* b = std::get_if<bool>(&value)) {
      body.push_back(*b ? 'T' : 'F');
      letter = 'B';
    } else if (const auto* f = std::get_if<float>(&value)) {
      if (std::isnan(*f))
        body += "NaN";
      else if (std::isinf(*f))
        body += *f > 0 ? "Infinity" : "-Infinity";
      else
        body.append(num, std::to_chars(num, num + sizeof num, *f).ptr);
      letter = 'F';
    }
    body.push_back(':');
    body.push_back(letter);
  }
  SaveScramble(body, settings_.scramble_key);
  body += kEndTag;
  return body;
}

bool SaveStore::Flush() {
  if (!changed_) return true;
  // The bytes are made here; the disk work is the save writer's.
  return SaveWriter::Shared().Write(path_, BuildFileBytes());
}

void SaveStore::DeleteAll() {
  table_.clear();
  changed_ = false;  // nothing to write until something is set again
  reset_ = true;
  file_unreadable_ = false;  // the damaged file, if any, is gone (its kept copy stays)
  file_damaged_ = false;
  DeleteFile();
}

void SaveStore::DeleteFile() const {
  if (!SaveWriter::Shared().Remove(path_))
    engine::log::Error("Cannot delete save file " + path_);
}

}  // namespace platform
