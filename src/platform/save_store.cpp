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

// What unscrambling puts in place of a unit that stood for bytes that are
// not UTF-8 (see ScrambleText).
constexpr char kBad = '\xFF';

bool Clean(std::string_view s) { return s.find(kBad) == std::string_view::npos; }

// The value of one entry from its value text and type letter; a damaged
// value gets `why` filled in.
SaveValue ParseValue(std::string_view text, std::string_view letter, std::string& why) {
  if (!Clean(text)) {
    why = "the value holds bytes that are not UTF-8";
    return SaveDamaged{};
  }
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

// One entry's text split into its key and up to three more pieces.
struct Split {
  std::string key;             // unescaped
  std::string_view piece[3];   // value, letter, first extra part
  size_t count = 0;            // pieces in all, the key included
  bool key_closed = false;     // a ':' ended the key, so the key is whole
};

Split SplitEntry(std::string_view entry) {
  Split s;
  // The key ends at its first unescaped ':'; the rest splits on every ':'.
  size_t colon = FindUnescaped(entry, ':', 0);
  if (colon != std::string_view::npos) {
    s.key = UnescapeKey(entry.substr(0, colon));
    s.count = 1 + SplitPlain(entry.substr(colon + 1), s.piece, 3);
    s.key_closed = true;
  }
  if (s.count < 3) {
    // A key that ends in a backslash looks like an escape; read it plainly.
    std::string_view plain[4];
    size_t n = SplitPlain(entry, plain, 4);
    if (n >= 3) {
      s.key = UnescapeKey(plain[0]);
      s.piece[0] = plain[1];
      s.piece[1] = plain[2];
      s.piece[2] = plain[3];
      s.count = n;
      s.key_closed = true;
    } else if (colon == std::string_view::npos) {
      s.key = UnescapeKey(entry);
      s.count = 1;
      s.key_closed = n > 1;
    } else {
      s.count = 2;
    }
  }
  return s;
}

// A character that is one byte of the unscrambled body: a damaged ':' or ';'
// is one of these (ASCII, or the mark of a byte that is not UTF-8), never a
// piece of a longer UTF-8 sequence.
bool OneByte(char c) { return static_cast<unsigned char>(c) < 0x80 || c == kBad; }

// The type letters a writer puts down.
bool IsLetter(char c) { return c == 'S' || c == 'I' || c == 'L' || c == 'B' || c == 'F'; }

// A value text read strictly under a letter, for an entry whose separators
// were damaged: numbers must parse whole and a boolean must be "T" or "F", so
// that a wrong guess at the entry's shape reads as nothing. Text is never
// guessed (any text would do).
bool ReadStrict(std::string_view text, char letter, SaveValue& out) {
  if (text.empty() || !Clean(text)) return false;
  switch (letter) {
    case 'I': { int32_t v; if (!ParseInteger(text, v)) return false; out = v; return true; }
    case 'L': { int64_t v; if (!ParseInteger(text, v)) return false; out = v; return true; }
    case 'F': { float v; if (!ParseFloat(text, v)) return false; out = v; return true; }
    case 'B':
      if (text != "T" && text != "F") return false;
      out = text == "T";
      return true;
    default: return false;
  }
}

struct ReadEntry {
  std::string key;
  SaveValue value;
};

// Reads the entries of a body whose separators may be damaged. Because a
// type letter is one character and ends its entry, most damage to a
// separator leaves the entry readable:
//  - ';' turned into ':' joins two entries into one of six pieces;
//  - ';' turned into anything else leaves a letter piece of "letter, one
//    character, next key";
//  - ':' turned into ';' splits one entry into two stretches that read whole
//    again when joined with ':';
//  - ':' before the letter turned into anything else leaves "value, one
//    character, letter" as the last piece;
//  - ':' after the key turned into anything else leaves "key, one
//    character, value": readable where only one place in the text can be
//    that character (SplitKeyValue); a ':' turned into a digit or a letter
//    between a key and a number can leave several, and then the entry is
//    lost rather than guessed.
// Anything else is damage that costs its entry.
class EntryReader {
 public:
  explicit EntryReader(std::string_view scramble_key) : key_(scramble_key) {}

  // The entry is exactly key:value:letter with a value that parses.
  static bool Whole(std::string_view e, ReadEntry& out) {
    Split s = SplitEntry(e);
    if (s.count != 3 || !Clean(s.key)) return false;
    std::string why;
    SaveValue v = ParseValue(s.piece[0], s.piece[1], why);
    if (!why.empty()) return false;
    out = {std::move(s.key), std::move(v)};
    return true;
  }

  // Reads `e` (found at `pos` of the body, npos when it is not a view of
  // the body) as one or more entries, repairing damaged separators; false
  // when it cannot be read. `extras` counts parts past an entry's letter that
  // were left unread (files written by other tools).
  bool Repair(std::string_view e, size_t pos, std::vector<ReadEntry>& out, size_t& extras, int depth = 0) {
    if (depth > kMaxDepth) return false;
    ReadEntry one;
    if (Whole(e, one)) {
      out.push_back(std::move(one));
      return true;
    }
    Split s = SplitEntry(e);
    const auto at = [&](std::string_view part) {
      return pos == std::string_view::npos ? pos : pos + static_cast<size_t>(part.data() - e.data());
    };
    if (s.count >= 3 && Clean(s.key)) {
      std::string why;
      if (s.count > 3 && s.piece[1].size() == 1) {
        SaveValue v = ParseValue(s.piece[0], s.piece[1], why);
        if (why.empty()) {
          // Whole up to its letter, more after: ';' read as ':' joined the next entry.
          const std::string_view rest = e.substr(static_cast<size_t>(s.piece[2].data() - e.data()));
          std::vector<ReadEntry> more;
          size_t more_extras = 0;
          out.push_back({s.key, std::move(v)});
          if (Repair(rest, at(rest), more, more_extras, depth + 1)) {
            for (ReadEntry& m : more) out.push_back(std::move(m));
            extras += more_extras;
          } else {
            extras += s.count - 3;
          }
          return true;
        }
      }
      const bool semicolon_hit = s.piece[1].size() >= 2 && IsLetter(s.piece[1][0]) && OneByte(s.piece[1][1]);
      // A letter turned into '\\' makes the ';' after it look escaped.
      const bool escaped = s.piece[1].size() >= 2 && s.piece[1][0] == '\\' && s.piece[1][1] == ';';
      if (semicolon_hit || escaped) {
        // "letter, one character, next key".
        SaveValue v;
        if (escaped) {
          if (!Clean(s.piece[0])) return false;
          v = SaveDamaged{std::string(s.piece[0])};  // read by the getter of its type
        } else if (!ReadStrict(s.piece[0], s.piece[1][0], v)) {
          if (s.piece[1][0] != 'S' || !Clean(s.piece[0])) return false;
          v = std::string(s.piece[0]);
        }
        const std::string_view rest = e.substr(static_cast<size_t>(s.piece[1].data() + 2 - e.data()));
        std::vector<ReadEntry> more;
        size_t more_extras = 0;
        if (!Repair(rest, at(rest), more, more_extras, depth + 1)) return false;
        out.push_back({s.key, std::move(v)});
        for (ReadEntry& m : more) out.push_back(std::move(m));
        extras += more_extras;
        return true;
      }
      return false;
    }
    std::string_view plain[3];
    const size_t n = SplitPlain(e, plain, 3);
    if (n == 2 && plain[1].size() == 1 && IsLetter(plain[1][0]))
      return SplitKeyValue(plain[0], at(plain[0]), plain[1][0], out);  // the ':' after the key
    if (n == 2 && plain[1].size() >= 2 && IsLetter(plain[1].back()) && OneByte(plain[1][plain[1].size() - 2]) &&
        Clean(plain[0]) && !plain[0].empty()) {
      // The ':' before the letter.
      SaveValue v;
      if (!ReadStrict(plain[1].substr(0, plain[1].size() - 2), plain[1].back(), v)) return false;
      out.push_back({UnescapeKey(plain[0]), std::move(v)});
      return true;
    }
    if (n == 1 && e.size() >= 4 && IsLetter(e.back()) && OneByte(e[e.size() - 2]))  // both of them
      return SplitKeyValue(e.substr(0, e.size() - 2), pos, e.back(), out);
    return false;
  }

 private:
  static constexpr int kMaxDepth = 16;

  // `a` is key, one character, value: finds the character. Of the places
  // that give a key and a value that parses, the one taken is the only one;
  // else the only one whose key is of letters, digits and '_' (as every key
  // the game writes); else the only one of those whose character is what
  // one flipped bit or a zeroed byte on disk makes of a ':'.
  bool SplitKeyValue(std::string_view a, size_t pos, char letter, std::vector<ReadEntry>& out) const {
    size_t all = 0, plain = 0, likely = 0;
    size_t all_at = 0, plain_at = 0, likely_at = 0;
    for (size_t p = 1; p + 1 < a.size(); ++p) {
      const std::string_view key = a.substr(0, p);
      SaveValue v;
      if (!OneByte(a[p]) || !Clean(key) || !ReadStrict(a.substr(p + 1), letter, v)) continue;
      ++all;
      all_at = p;
      if (!std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
          }))
        continue;
      ++plain;
      plain_at = p;
      const unsigned char x = static_cast<unsigned char>(a[p]);
      const unsigned flipped = x ^ static_cast<unsigned char>(':');
      const bool one_bit = flipped != 0 && (flipped & (flipped - 1)) == 0;
      // A zeroed byte on disk unscrambles to the scrambling key's letter there.
      const bool zeroed = pos != std::string_view::npos && x == static_cast<unsigned char>(key_[(pos + p) % key_.size()]);
      if (one_bit || zeroed) {
        ++likely;
        likely_at = p;
      }
    }
    const size_t at = all == 1 ? all_at : plain == 1 ? plain_at : likely == 1 ? likely_at : 0;
    if (at == 0) return false;
    SaveValue v;
    ReadStrict(a.substr(at + 1), letter, v);
    out.push_back({UnescapeKey(a.substr(0, at)), std::move(v)});
    return true;
  }

  std::string_view key_;
};

}  // namespace

// ============================================================================
// Scrambling
// ============================================================================

namespace {

// Unscrambling for reading marks every unit that stood for bytes that are not
// UTF-8 with U+FFFF, a noncharacter no stored text holds, and then writes it
// as the one byte 0xFF (never part of UTF-8), so a bad unit keeps the place
// of the one byte it came from and the entry it falls in is known to be
// damaged.
constexpr char16_t kBadUnit = 0xFFFF;
constexpr std::string_view kBadUnitUtf8 = "\xEF\xBF\xBF";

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
  if (!mark_bad) return;
  std::string marked;
  marked.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, kBadUnitUtf8.size(), kBadUnitUtf8) == 0) {
      marked.push_back(kBad);
      i += kBadUnitUtf8.size();
    } else {
      marked.push_back(text[i++]);
    }
  }
  text.swap(marked);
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
  set_order_.clear();
  file_unreadable_ = false;
  file_damaged_ = false;
  RemoveUnfinishedSaves();
  if (!engine::Files::Exists(path_)) {
    engine::log::Info("Save file did not exist");
    return;
  }
  std::string bytes;
  // Only a regular file (or a link to one) is read: opening a pipe would
  // wait for a writer that never comes, and a device has no end.
  if (!engine::Files::ReadStored(path_, bytes)) {
    engine::log::Error("Cannot read save file " + path_);
    file_unreadable_ = true;
    file_damaged_ = true;
    // The next save would replace it unseen: it is moved aside first.
    engine::Files::SetAside(path_, ".damaged");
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
  set_order_.clear();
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
  const bool cut = file_unreadable_;

  // The stretches between the entries' ';' separators, with their places.
  std::vector<std::pair<size_t, std::string_view>> stretches;
  {
    const std::string_view all = body;
    size_t start = 0;
    while (start <= all.size()) {
      size_t semi = FindUnescaped(all, ';', start);
      std::string_view entry = all.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
      if (!entry.empty()) stretches.emplace_back(start, entry);  // an empty body, or ";;"
      start = semi == std::string_view::npos ? all.size() + 1 : semi + 1;
    }
  }

  int damaged = 0;
  auto note_damaged = [&damaged](const std::string& line, engine::log::Level level = engine::log::Level::Error) {
    if (++damaged <= kDamagedLogged) engine::log::Write(level, line);
  };
  // A value read whole replaces what came before under its key; a value
  // rebuilt from a damaged entry, or the mark of a damaged one, never
  // replaces a value read whole.
  auto put_whole = [this](std::string key, SaveValue value) {
    table_.insert_or_assign(std::move(key), std::move(value));
  };
  auto put_repaired = [this](std::string key, SaveValue value) {
    auto [it, added] = table_.try_emplace(std::move(key), value);
    if (!added && std::holds_alternative<SaveDamaged>(it->second)) it->second = std::move(value);
  };
  auto put_damaged = [this](std::string_view entry, bool last_of_cut) {
    Split s = SplitEntry(entry);
    // A cut inside a key leaves the start of a longer key ("TUT" of
    // "TUTS3"): without the ':' that ends it, the key is not known.
    if (last_of_cut && !s.key_closed) return;
    // A key that is itself damaged names nothing the game knows: it is dropped.
    if (!Clean(s.key)) return;
    SaveDamaged mark;
    // Only the letter (or the value's fit to it) is wrong: the value text is
    // kept for the getter of the type it reads as.
    if (!last_of_cut && s.count == 3 && Clean(s.piece[0]) && s.piece[1] != "U") mark.text = std::string(s.piece[0]);
    table_.try_emplace(std::move(s.key), std::move(mark));
  };

  EntryReader reader(settings_.scramble_key);
  for (size_t i = 0; i < stretches.size(); ++i) {
    const auto [pos, entry] = stretches[i];
    ReadEntry one;
    if (EntryReader::Whole(entry, one)) {
      // Only "T" is true, and this file's writer writes nothing but "T" and
      // "F": anything else is a damaged value, read as false and said. (A
      // whole entry's value lies between its last two ':'.)
      if (const bool* b = std::get_if<bool>(&one.value); b != nullptr && !*b && !entry.ends_with(":F:B")) {
        const Split s = SplitEntry(entry);
        file_damaged_ = true;
        note_damaged("Save key \"" + Printable(s.key) + "\": \"" + Printable(s.piece[0]) +
                         "\" is neither T nor F; read as false");
      }
      put_whole(std::move(one.key), std::move(one.value));
      continue;
    }
    if (cut && i + 1 == stretches.size()) {
      // The entry the cut went through: nothing of it is trusted.
      note_damaged("Save entry cut short: \"" + Printable(entry) + "\"", engine::log::Level::Warning);
      put_damaged(entry, true);
      continue;
    }
    if (i + 1 < stretches.size()) {
      // A ':' turned into ';' cut one entry in two.
      const std::string joined = std::string(entry) + ":" + std::string(stretches[i + 1].second);
      if (EntryReader::Whole(joined, one)) {
        file_damaged_ = true;
        note_damaged("Damaged save entry \"" + Printable(joined) + "\" read as \"" + Printable(one.key) + "\"",
                     engine::log::Level::Warning);
        put_repaired(std::move(one.key), std::move(one.value));
        ++i;
        continue;
      }
    }
    std::vector<ReadEntry> got;
    size_t extras = 0;
    if (reader.Repair(entry, pos, got, extras)) {
      if (got.size() == 1 && extras > 0) {
        // Whole, with parts after its letter that nothing reads (a file of
        // another writer): a warning, not damage.
        note_damaged("Save key \"" + Printable(got[0].key) + "\" has " + std::to_string(extras) + " extra parts; ignored",
                     engine::log::Level::Warning);
        put_whole(std::move(got[0].key), std::move(got[0].value));
        continue;
      }
      file_damaged_ = true;
      std::string names;
      for (ReadEntry& e : got) {
        names += (names.empty() ? "\"" : ", \"") + Printable(e.key) + "\"";
        put_repaired(std::move(e.key), std::move(e.value));
      }
      note_damaged("Damaged save entry \"" + Printable(entry) + "\" read as " + names, engine::log::Level::Warning);
      continue;
    }
    file_damaged_ = true;
    {
      const Split s = SplitEntry(entry);
      std::string why;
      if (s.count == 3) ParseValue(s.piece[0], s.piece[1], why);
      if (!why.empty())
        note_damaged("Save key \"" + Printable(s.key) + "\": " + why);
      else
        note_damaged("Damaged save entry \"" + Printable(entry) + "\"");
    }
    put_damaged(entry, false);
  }
  if (damaged > kDamagedLogged)
    engine::log::Error(std::to_string(damaged) + " damaged save entries in all");
  engine::log::Info("Finished loading save file");
}

bool SaveStore::HasKey(std::string_view key) const { return table_.find(key) != table_.end(); }

namespace {

// The value text of a damaged entry under the type a getter asks for.
bool ReadDamagedAs(const std::string& text, int32_t& out) { return ParseInteger(text, out); }
bool ReadDamagedAs(const std::string& text, int64_t& out) { return ParseInteger(text, out); }
bool ReadDamagedAs(const std::string& text, float& out) { return ParseFloat(text, out); }
bool ReadDamagedAs(const std::string& text, bool& out) {
  if (text != "T" && text != "F") return false;
  out = text == "T";
  return true;
}
bool ReadDamagedAs(const std::string&, std::string&) { return false; }  // any text would do

}  // namespace

template <typename T>
SaveGet SaveStore::Get(std::string_view key, T& out) const {
  auto it = table_.find(key);
  if (it == table_.end()) return SaveGet::Absent;
  if (const T* v = std::get_if<T>(&it->second)) {
    out = *v;
    return SaveGet::Found;
  }
  if (const auto* d = std::get_if<SaveDamaged>(&it->second); d && d->text) {
    T v{};
    if (ReadDamagedAs(*d->text, v)) {
      out = v;
      return SaveGet::Found;
    }
  }
  return SaveGet::Failed;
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
    it = table_.emplace(std::string(key), std::move(value)).first;
  if (set_order_.try_emplace(&it->first, next_set_).second) ++next_set_;
}

void SaveStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void SaveStore::SetLong(std::string_view key, int64_t value) { Set(key, value); }
void SaveStore::SetBool(std::string_view key, bool value) { Set(key, value); }
void SaveStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SaveStore::SetText(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SaveStore::DeleteKey(std::string_view key) {
  auto it = table_.find(key);
  if (it == table_.end()) return;
  set_order_.erase(&it->first);
  table_.erase(it);
  changed_ = true;
}

std::string SaveStore::BuildFileBytes() const {
  // The keys set since the last flush in the order of their first set, then the rest.
  using Item = std::map<std::string, SaveValue, std::less<>>::const_iterator;
  std::vector<std::pair<uint64_t, Item>> order;
  order.reserve(table_.size());
  const uint64_t rest = next_set_;
  for (Item it = table_.begin(); it != table_.end(); ++it) {
    auto o = set_order_.find(&it->first);
    order.emplace_back(o != set_order_.end() ? o->second : rest, it);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::string body;
  body.reserve(table_.size() * 16 + 8);
  char num[32];
  bool first = true;
  for (const auto& [seq, item] : order) {
    const std::string& key = item->first;
    const SaveValue& value = item->second;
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
  std::string bytes = BuildFileBytes();
  set_order_.clear();
  return SaveWriter::Shared().Write(path_, std::move(bytes));
}

void SaveStore::DeleteAll() {
  table_.clear();
  set_order_.clear();
  changed_ = false;  // nothing to write until something is set again
  file_unreadable_ = false;  // the damaged file, if any, is gone (its kept copy stays)
  file_damaged_ = false;
  DeleteFile();
}

void SaveStore::DeleteFile() const {
  if (!SaveWriter::Shared().Remove(path_))
    engine::log::Error("Cannot delete save file " + path_);
}

}  // namespace platform
