// A damaged save file: kept beside before anything overwrites it, a cut file
// loads every entry before the cut, and entries with bytes that are not UTF-8
// are never written back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/save_store.h"

namespace {

namespace fs = std::filesystem;
using platform::SaveGet;
using platform::SaveStore;

std::string Scrambled(std::string body) {
  const std::string key = "QBLOK";
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ key[i % key.size()]);
  return body;
}

class SaveDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/didovi_save_damage_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path() const { return dir + "/GameSaveData.txt"; }
  void Write(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir;
};

TEST_F(SaveDamageTest, ACutFileLoadsWhatItHoldsAndIsKeptBesideBeforeTheNextSave) {
  const std::string whole = Scrambled("A:1:I;B:22:I;C:T:B") + "[END]";
  struct Case {
    const char* name;
    size_t cut;  // bytes kept
    bool b_loads, c_loads;
  };
  const Case cases[] = {
      {"one byte short", whole.size() - 1, true, true},
      {"no tag at all", whole.size() - 5, true, true},
      {"inside the last entry", whole.size() - 6, true, false},
      {"inside the second entry", 9, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Path() + ".damaged");
    const std::string cut = whole.substr(0, c.cut);
    Write(cut);
    SaveStore s({.folder = dir});
    s.Read();
    EXPECT_TRUE(s.file_damaged());
    int32_t i = 0;
    bool b = false;
    EXPECT_EQ(s.GetInt("A", i), SaveGet::Found);
    EXPECT_EQ(s.GetInt("B", i) == SaveGet::Found, c.b_loads);
    EXPECT_EQ(s.GetBool("C", b) == SaveGet::Found, c.c_loads);
    EXPECT_EQ(Read(Path() + ".damaged"), cut);
    // The next save writes what was read; the kept copy stays as it was.
    s.SetInt("D", 4);
    ASSERT_TRUE(s.Flush());
    SaveStore again({.folder = dir});
    again.Read();
    EXPECT_FALSE(again.file_damaged());
    EXPECT_EQ(again.GetInt("A", i), SaveGet::Found);
    EXPECT_EQ(again.GetInt("B", i) == SaveGet::Found, c.b_loads);
    EXPECT_EQ(Read(Path() + ".damaged"), cut);
  }
}

TEST_F(SaveDamageTest, ACleanFileLeavesNoKeptCopy) {
  Write(Scrambled("A:1:I") + "[END]");
  SaveStore s({.folder = dir});
  s.Read();
  EXPECT_FALSE(s.file_damaged());
  EXPECT_FALSE(fs::exists(Path() + ".damaged"));
}

TEST_F(SaveDamageTest, BytesThatAreNotUtf8AreNeverWrittenBack) {
  // A key, and separately a value, each hit by a byte that is not UTF-8;
  // also after a character outside the basic plane (two UTF-16 units).
  for (const std::string before : {"", "E:\xF0\x9F\x98\x80:S;"}) {
    SCOPED_TRACE(before.empty() ? "ASCII only" : "after a surrogate pair");
    const std::string plain = before + "A:1:I;KX:5:I;V:1X:I;B:2:I";
    std::string body = plain;
    platform::SaveScramble(body, "QBLOK");  // ASCII stays at its byte offset
    body[plain.find("KX") + 1] = '\xFF';
    body[plain.find("1X") + 1] = '\xFE';
    Write(body + "[END]");
    SaveStore s({.folder = dir});
    s.Read();
    EXPECT_TRUE(s.file_damaged());
    int32_t i = 0;
    EXPECT_EQ(s.GetInt("A", i), SaveGet::Found);
    EXPECT_EQ(s.GetInt("B", i), SaveGet::Found);
    EXPECT_EQ(s.GetInt("V", i), SaveGet::Failed);
    for (const auto& [key, value] : s.table()) EXPECT_EQ(key.find("\xEF\xBF"), std::string::npos) << key;
    s.SetInt("A", 3);
    ASSERT_TRUE(s.Flush());
    SaveStore again({.folder = dir});
    again.Read();
    EXPECT_FALSE(again.file_damaged());
    EXPECT_EQ(again.size(), before.empty() ? 2u : 3u);  // A and B (and E); nothing of the damaged entries
  }
}

// A body with every kind of entry the game writes; values chosen so that a
// wrong reading shows.
const std::vector<std::pair<std::string, std::string>> kRich = {
    {"TUT", "8:I"},   {"SHC", "9:I"},      {"HSS0", "1500:I"},       {"HSS12", "500:I"},
    {"GSES", "41:I"}, {"ETHPC", "-2:I"},   {"AV2", "5000000000:L"},  {"AC2", "T:B"},
    {"SPD", "F:B"},   {"M314BA", "T:B"},   {"MGGS", "98765:I"},      {"MIV", "T:B"},
};

std::string RichBody() {
  std::string body;
  for (const auto& [k, v] : kRich) body += (body.empty() ? "" : ";") + k + ":" + v;
  return body;
}

// The value of kRich's entry as the store holds it, as text ("" when not found).
std::string Held(const SaveStore& s, const std::string& key, const std::string& typed) {
  const char letter = typed.back();
  if (letter == 'I') {
    int32_t v = 0;
    return s.GetInt(key, v) == SaveGet::Found ? std::to_string(v) : "";
  }
  if (letter == 'L') {
    int64_t v = 0;
    return s.GetLong(key, v) == SaveGet::Found ? std::to_string(v) : "";
  }
  bool b = false;
  return s.GetBool(key, b) == SaveGet::Found ? (b ? "T" : "F") : "";
}

std::string Expected(const std::string& typed) { return typed.substr(0, typed.size() - 2); }

// Every separator and type letter of the rich file hit on disk by each flipped
// bit and by a zeroed byte: the other entries always keep their values, the
// entry hit never reads as a wrong value, and it keeps its own where the
// damage leaves it readable.
TEST(SaveDamageFlips, SeparatorsAndLettersHitOnDisk) {
  const std::string body = RichBody();
  const std::string file = Scrambled(body) + "[END]";
  struct Spot {
    size_t at;
    size_t entry;
    enum Kind { KeyColon, LetterColon, Letter, Semicolon } kind;
  };
  std::vector<Spot> spots;
  size_t at = 0;
  for (size_t e = 0; e < kRich.size(); ++e) {
    const size_t colon = at + kRich[e].first.size();
    spots.push_back({colon, e, Spot::KeyColon});
    spots.push_back({at + kRich[e].first.size() + kRich[e].second.size() - 1, e, Spot::LetterColon});
    spots.push_back({at + kRich[e].first.size() + kRich[e].second.size(), e, Spot::Letter});
    at += kRich[e].first.size() + 1 + kRich[e].second.size();
    if (e + 1 < kRich.size()) spots.push_back({at, e, Spot::Semicolon});
    ++at;
  }
  int key_colons_read = 0, key_colons = 0;
  for (const Spot& spot : spots) {
    for (int damage = 0; damage <= 8; ++damage) {  // bit 0..7 flipped, or 8: the byte zeroed
      std::string bytes = file;
      bytes[spot.at] = damage == 8 ? '\0' : static_cast<char>(bytes[spot.at] ^ (1 << damage));
      const char plain = static_cast<char>(bytes[spot.at] ^ "QBLOK"[spot.at % 5]);
      // A zeroed letter that unscrambles to another type letter can make a
      // whole entry of that type ("8" is a boolean false); the getter of the
      // entry's own type then refuses it.
      const bool retyped = spot.kind == Spot::Letter && damage == 8 && std::string("SILBF").find(plain) != std::string::npos;
      SCOPED_TRACE("at " + std::to_string(spot.at) + " kind " + std::to_string(spot.kind) + " damage " + std::to_string(damage));
      SaveStore s({.folder = "/nonexistent"});
      s.ReadFromBytes(bytes);
      if (!retyped) { EXPECT_TRUE(s.file_damaged()); }
      for (size_t e = 0; e < kRich.size(); ++e) {
        const std::string held = Held(s, kRich[e].first, kRich[e].second);
        if (e != spot.entry && !(spot.kind == Spot::Semicolon && e == spot.entry + 1)) {
          EXPECT_EQ(held, Expected(kRich[e].second)) << kRich[e].first;
          continue;
        }
        // Never a wrong value.
        EXPECT_TRUE(held.empty() || held == Expected(kRich[e].second)) << kRich[e].first << " = " << held;
        const bool to_other_char = damage == 0 || damage == 2 || damage == 4 || damage == 5 || damage == 7;
        if (spot.kind == Spot::KeyColon && e == spot.entry) {
          ++key_colons;
          key_colons_read += !held.empty();
          // A ':' turned into ';', a sign, a control character or a byte
          // that is not UTF-8 is always told from the key and the value.
          if (to_other_char) { EXPECT_EQ(held, Expected(kRich[e].second)) << kRich[e].first; }
        } else if (!retyped) {
          EXPECT_EQ(held, Expected(kRich[e].second)) << kRich[e].first;
        }
      }
      // Nothing is filed under a key of the file that was not in it, and
      // nothing damaged is written back.
      for (const auto& [key, value] : s.table())
        if (!std::holds_alternative<platform::SaveDamaged>(value)) {
          EXPECT_TRUE(std::any_of(kRich.begin(), kRich.end(), [&](const auto& kv) { return kv.first == key; })) << key;
        }
    }
  }
  // Most ':' turned into a digit or a letter are still told apart.
  EXPECT_GT(key_colons_read, key_colons * 3 / 4);
}

// A cut inside a longer key that starts with a real key's name files nothing
// under the shorter key: its value read whole earlier stays.
TEST(SaveDamageCuts, ACutInsideALongerKeyLeavesTheShorterKeyAlone) {
  const std::string body = "TUT:8:I;TUTS3:T:B;HSS1:7:I;HSS12:500:I";
  const std::string file = Scrambled(body);
  struct Case {
    const char* name;
    size_t keep;  // plain characters kept
    const char* shorter;
    int32_t value;
  };
  const Case cases[] = {
      {"three letters into TUTS3", body.find("TUTS3") + 3, "TUT", 8},
      {"four letters into TUTS3", body.find("TUTS3") + 4, "TUT", 8},
      {"all of TUTS3's key", body.find("TUTS3") + 5, "TUT", 8},
      {"four characters into HSS12", body.find("HSS12") + 4, "HSS1", 7},
      {"HSS12's key and its ':'", body.find("HSS12") + 6, "HSS1", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveStore s({.folder = "/nonexistent"});
    s.ReadFromBytes(file.substr(0, c.keep));
    int32_t v = 0;
    ASSERT_EQ(s.GetInt(c.shorter, v), SaveGet::Found);
    EXPECT_EQ(v, c.value);
    EXPECT_TRUE(s.file_damaged());
  }
  // A whole value read after a damaged one of the same key replaces it; a
  // damaged one read after a whole one does not.
  SaveStore s({.folder = "/nonexistent"});
  s.ReadFromBytes(Scrambled("A:x:I;A:4:I;B:5:I;B:y:I") + "[END]");
  int32_t a = 0, b = 0;
  EXPECT_EQ(s.GetInt("A", a), SaveGet::Found);
  EXPECT_EQ(s.GetInt("B", b), SaveGet::Found);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
}

// A save file that cannot be read at all is moved aside (not copied) before
// the next save takes its place, and what it named is left alone.
TEST_F(SaveDamageTest, AFileThatCannotBeReadIsSetAsideBeforeTheNextSave) {
  struct Case {
    const char* name;
    bool link_to_zero;  // else a sparse file past the read limit
  };
  for (const Case& c : {Case{"larger than the read limit", false}, Case{"a link to an endless device", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove(Path());
    fs::remove(Path() + ".damaged");
    if (c.link_to_zero) {
      fs::create_symlink("/dev/zero", Path());
    } else {
      std::ofstream(Path()) << "x";
      fs::resize_file(Path(), (64u << 20) + 1);
    }
    SaveStore s({.folder = dir});
    s.Read();
    EXPECT_TRUE(s.file_unreadable());
    EXPECT_TRUE(s.file_damaged());
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path())));
    const fs::path kept = Path() + ".damaged";
    if (c.link_to_zero) {
      ASSERT_TRUE(fs::is_symlink(kept));
      EXPECT_EQ(fs::read_symlink(kept), "/dev/zero");
    } else {
      EXPECT_EQ(fs::file_size(kept), (64u << 20) + 1);
    }
    s.SetInt("A", 1);
    ASSERT_TRUE(s.Flush());
    SaveStore again({.folder = dir});
    again.Read();
    int32_t a = 0;
    EXPECT_EQ(again.GetInt("A", a), SaveGet::Found);
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept)));
  }
  struct stat st {};
  ASSERT_EQ(stat("/dev/zero", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A pipe in the save file's place is neither opened nor copied: opening it
// would wait for a writer that never comes, and the game would not start. A
// copy kept from an earlier damage stays as it was.
TEST_F(SaveDamageTest, APipeInTheSaveFilesPlaceIsNotOpened) {
  ASSERT_EQ(mkfifo(Path().c_str(), 0644), 0);
  std::ofstream(Path() + ".damaged", std::ios::binary) << "kept earlier";
  // A writer at the pipe: its open returns once a reader opens the pipe, and
  // its close ends what the reader reads.
  std::atomic<bool> read_done{false}, opened_by_the_store{false};
  std::thread writer([&] {
    const int fd = ::open(Path().c_str(), O_WRONLY | O_CLOEXEC);
    if (!read_done) opened_by_the_store = true;
    if (fd >= 0) ::close(fd);
  });
  SaveStore s({.folder = dir});
  s.Read();
  read_done = true;
  const int reader = ::open(Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // lets the writer go
  writer.join();
  if (reader >= 0) ::close(reader);
  EXPECT_FALSE(opened_by_the_store);
  EXPECT_TRUE(s.file_unreadable());
  EXPECT_TRUE(s.file_damaged());
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Path())));
  EXPECT_EQ(Read(Path() + ".damaged"), "kept earlier");
}

// The writer stores a boolean as "T" or "F" only: any other value text is a
// damaged value. It reads as false, and the file is said to be damaged and
// kept beside, like any other damage.
TEST_F(SaveDamageTest, ABooleanThatIsNeitherTNorFIsDamage) {
  struct Case {
    const char* value;
    bool damaged, read;
  };
  const Case cases[] = {{"T", false, true}, {"F", false, false}, {"U", true, false},
                        {"t", true, false}, {"", true, false},   {"TT", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("value \"") + c.value + "\"");
    fs::remove(Path() + ".damaged");
    const std::string file = Scrambled(std::string("A:1:I;MIV:") + c.value + ":B;B:2:I") + "[END]";
    Write(file);
    SaveStore s({.folder = dir});
    s.Read();
    bool b = !c.read;
    EXPECT_EQ(s.GetBool("MIV", b), SaveGet::Found);
    EXPECT_EQ(b, c.read);
    EXPECT_EQ(s.file_damaged(), c.damaged);
    EXPECT_EQ(fs::exists(Path() + ".damaged"), c.damaged);
    if (c.damaged) { EXPECT_EQ(Read(Path() + ".damaged"), file); }
    int32_t a = 0, n = 0;
    EXPECT_EQ(s.GetInt("A", a), SaveGet::Found);
    EXPECT_EQ(s.GetInt("B", n), SaveGet::Found);
    EXPECT_EQ(a + n, 3) << "the entries around it read whole";
  }
}

}  // namespace
