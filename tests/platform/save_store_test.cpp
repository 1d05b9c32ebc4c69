// Save store: value round trips, the exact file layout, damaged files, the
// reset and failed writes.
#include "platform/save_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using platform::SaveGet;
using platform::SaveStore;
using platform::SaveStoreSettings;

// XORs byte by byte with the key repeating, so 'A' (0x41) at index 0 becomes 0x41 ^ 0x51 = 0x10.
// This matches the store's scrambling of UTF-16 code units only while the body is ASCII, where one
// byte is one unit. The key position runs on across entries, so a whole body must be scrambled in
// one call, and "[END]" is added afterwards because the tag is stored plain.
std::string Scrambled(std::string body, std::string_view key = "QBLOK") {
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ key[i % key.size()]);
  return body;
}

// Collects log lines for as long as it lives. The hook holds this object's address, so an instance
// must not be copied or moved, and a second live instance would take over the hook and clear it
// for both when destroyed.
struct LogCapture {
  std::vector<std::pair<engine::log::Level, std::string>> lines;
  LogCapture() {
    engine::log::SetHook([this](engine::log::Level l, std::string_view m) { lines.emplace_back(l, std::string(m)); });
  }
  ~LogCapture() { engine::log::SetHook({}); }
  bool Has(engine::log::Level level, std::string_view part) const {
    for (const auto& [l, m] : lines)
      if (l == level && m.find(part) != std::string::npos) return true;
    return false;
  }
};

// Gives each test its own empty folder, so no save file carries over from one test to the next.
// The log member is built before SetUp runs, so messages from every store a test creates are
// captured.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/didovi_save_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  SaveStoreSettings Settings() const { return {.folder = dir}; }
  std::string FilePath() const { return dir + "/GameSaveData.txt"; }
  void WriteRaw(const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes can be read by a
    // store as soon as the helper returns. Any earlier file content is truncated.
    std::ofstream(FilePath(), std::ios::binary) << bytes;
  }
  std::string ReadRaw() const {
    std::ifstream in(FilePath(), std::ios::binary);
    // A file that cannot be opened yields an empty string here, not an error.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir;
  LogCapture log;
};

TEST_F(SaveStoreTest, EveryValueTypeRoundTrips) {
  // The keys mix both separators, the escape character in the middle and at the end, the empty key
  // and non-ASCII text. A trailing backslash is the awkward one, since it lands right beside the
  // separator that follows the key.
  const std::vector<std::string> keys = {"plain", "a:b", "a;b", ":;:", "back\\slash", "tail\\", "\\:", "", "nön-äscii€"};
  // Covers both zeros, the smallest subnormal (1e-45f rounds to it) and the largest finite float,
  // so a text form with too few digits or a narrower range would show up.
  const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -1.5e-38f, 1e-45f, 3.4028235e38f, 123456.789f};
  {
    SaveStore s(Settings());
    s.SetText("text", "hello world \xE2\x82\xAC \xF0\x9D\x84\x9E");
    s.SetText("empty", "");
    s.SetInt("imin", std::numeric_limits<int32_t>::min());
    s.SetInt("imax", std::numeric_limits<int32_t>::max());
    s.SetLong("lmin", std::numeric_limits<int64_t>::min());
    s.SetLong("lmax", std::numeric_limits<int64_t>::max());
    s.SetBool("t", true);
    s.SetBool("f", false);
    for (size_t i = 0; i < floats.size(); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
    // Kept out of the floats list because NaN never equals itself; it needs isnan instead of
    // EXPECT_EQ.
    s.SetFloat("nan", NAN);
    s.SetFloat("inf", -INFINITY);
    // Each key gets its own value (-3, 4, 11 and so on), so two keys confused by the escaping show
    // up as a wrong number.
    for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int32_t>(i) * 7 - 3);
    ASSERT_TRUE(s.Flush());
  }
  // A second store does the reading, so the values can only come from the file and not from the
  // writer's table.
  SaveStore r(Settings());
  r.Read();
  std::string text;
  ASSERT_EQ(r.GetText("text", text), SaveGet::Found);
  EXPECT_EQ(text, "hello world \xE2\x82\xAC \xF0\x9D\x84\x9E");
  ASSERT_EQ(r.GetText("empty", text), SaveGet::Found);
  EXPECT_EQ(text, "");
  int32_t i = 0;
  int64_t l = 0;
  bool b = false;
  float f = 0;
  ASSERT_EQ(r.GetInt("imin", i), SaveGet::Found);
  EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
  ASSERT_EQ(r.GetInt("imax", i), SaveGet::Found);
  EXPECT_EQ(i, std::numeric_limits<int32_t>::max());
  ASSERT_EQ(r.GetLong("lmin", l), SaveGet::Found);
  EXPECT_EQ(l, std::numeric_limits<int64_t>::min());
  ASSERT_EQ(r.GetLong("lmax", l), SaveGet::Found);
  EXPECT_EQ(l, std::numeric_limits<int64_t>::max());
  ASSERT_EQ(r.GetBool("t", b), SaveGet::Found);
  EXPECT_TRUE(b);
  ASSERT_EQ(r.GetBool("f", b), SaveGet::Found);
  EXPECT_FALSE(b);
  for (size_t k = 0; k < floats.size(); ++k) {
    ASSERT_EQ(r.GetFloat("f" + std::to_string(k), f), SaveGet::Found);
    // The sign is checked on its own because 0.0f == -0.0f holds, and the next comparison would
    // accept a lost minus sign.
    EXPECT_EQ(std::signbit(f), std::signbit(floats[k]));
    EXPECT_EQ(f, floats[k]);
  }
  ASSERT_EQ(r.GetFloat("nan", f), SaveGet::Found);
  EXPECT_TRUE(std::isnan(f));
  ASSERT_EQ(r.GetFloat("inf", f), SaveGet::Found);
  EXPECT_EQ(f, -INFINITY);
  for (size_t k = 0; k < keys.size(); ++k) {
    ASSERT_EQ(r.GetInt(keys[k], i), SaveGet::Found) << keys[k];
    EXPECT_EQ(i, static_cast<int32_t>(k) * 7 - 3);
  }
  // Ten single entries, 7 floats and 9 special keys make 26. A lower count would mean that two
  // keys had merged, a higher one that an entry had been split.
  EXPECT_EQ(r.size(), 10 + floats.size() + keys.size());
}

// Pins the format byte for byte: key, value and type letter joined by ':', entries separated by
// ';' with none after the last, and the plain tag at the end.
TEST_F(SaveStoreTest, WritesTheExactLayout) {
  SaveStore s(Settings());
  s.SetInt("B", -12);
  s.SetBool("a:;", true);
  ASSERT_TRUE(s.Flush());
  // In the order they were set; the key's ':' and ';' are escaped.
  EXPECT_EQ(ReadRaw(), Scrambled("B:-12:I;a\\:\\;:T:B") + "[END]");
}

TEST_F(SaveStoreTest, EntriesAreWrittenInTheOrderOfTheirSetsThenTheRest) {
  SaveStore s(Settings());
  s.SetInt("Z", 1);
  s.SetInt("B", 2);
  s.SetInt("Z", 3);  // a second set keeps the place of the first
  ASSERT_TRUE(s.Flush());
  EXPECT_EQ(ReadRaw(), Scrambled("Z:3:I;B:2:I") + "[END]");
  // Keys not set since the last flush come after the ones that were, by key.
  s.SetInt("M", 4);
  // M and A come first in set order, although A sorts before M. B and Z were last set before the
  // previous flush, so they follow by key, although the file on disk had Z ahead of B. A flush
  // therefore starts the set order afresh.
  s.SetInt("A", 5);
  ASSERT_TRUE(s.Flush());
  EXPECT_EQ(ReadRaw(), Scrambled("M:4:I;A:5:I;B:2:I;Z:3:I") + "[END]");
  // A file read back keeps the rule: nothing set yet, all by key.
  SaveStore r(Settings());
  r.Read();
  // Only Z counts as set, because loading entries with Read does not; it moves to the front and A,
  // B and M follow by key.
  r.SetInt("Z", 6);
  ASSERT_TRUE(r.Flush());
  EXPECT_EQ(ReadRaw(), Scrambled("Z:6:I;A:5:I;B:2:I;M:4:I") + "[END]");
}

TEST_F(SaveStoreTest, ReadsAFileWrittenByHand) {
  // In the entry for tail the backslash stands directly before the separator, the same two
  // characters as an escaped colon, yet it must be read as a key ending in a backslash with the
  // value 7. The second body restarts the scrambling key and sits behind the first tag, where
  // nothing may be loaded.
  WriteRaw(Scrambled("SV:0:I;HSS0:1200:I;AV3:9000000000:L;AC3:T:B;AC4:yes:B;who:Bo b:S;"
                     "vol:1.5:F;k\\:ey\\;:5:I;tail\\:7:I;old:1:2:I;x:-0:I") +
           "[END]" + Scrambled("HSS1:5:I") + "[END]");
  SaveStore r(Settings());
  r.Read();
  // Starts at -1 so that the stored 0 of SV proves the getter wrote its result.
  int32_t i = -1;
  int64_t l = 0;
  bool b = false;
  float f = 0;
  std::string t;
  EXPECT_EQ(r.GetInt("SV", i), SaveGet::Found);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(r.GetInt("HSS0", i), SaveGet::Found);
  EXPECT_EQ(i, 1200);
  EXPECT_EQ(r.GetLong("AV3", l), SaveGet::Found);
  EXPECT_EQ(l, 9000000000);
  EXPECT_EQ(r.GetBool("AC3", b), SaveGet::Found);
  EXPECT_TRUE(b);
  EXPECT_EQ(r.GetBool("AC4", b), SaveGet::Found);  // only "T" is true
  EXPECT_FALSE(b);
  EXPECT_EQ(r.GetText("who", t), SaveGet::Found);
  EXPECT_EQ(t, "Bo b");
  EXPECT_EQ(r.GetFloat("vol", f), SaveGet::Found);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(r.GetInt("k:ey;", i), SaveGet::Found);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(r.GetInt("tail\\", i), SaveGet::Found);  // a key ending in a backslash
  EXPECT_EQ(i, 7);
  EXPECT_EQ(r.GetInt("old", i), SaveGet::Failed);  // "2" is no type letter
  EXPECT_EQ(r.GetInt("x", i), SaveGet::Found);
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(r.HasKey("HSS1"));  // after the first [END]
  // Loading alone must not mark the store as changed, even with an entry as broken as "old" in the
  // file; otherwise a later Flush would rewrite the file without any set.
  EXPECT_FALSE(r.changed());
}

TEST_F(SaveStoreTest, DamagedFilesLoadWhatCanBeLoaded) {
  const std::string good = "A:1:I;B:T:B";
  // The body is 11 bytes, so damaged entries are appended before scrambling to continue at key
  // index 11 % 5 = 1. Removing the last 3 bytes of this file leaves a stray "[E" behind B's entry,
  // and keeping only the first 4 leaves "A:1:", which has no type letter.
  const std::string good_file = Scrambled(good) + "[END]";
  struct Case {
    const char* name;
    std::string bytes;
    // When false, A must merely not be Found; both Absent and Failed are accepted.
    bool loads_good;             // "A" and "B" still load
    // These must report Failed and not Absent: the key was seen, but no integer can be had from
    // it. That includes a sound entry of another type, such as C:T:B.
    std::vector<std::string> failed;  // keys whose getter must fail
    int c_read_as = 0;           // "C" read as this integer though its entry was damaged (0: not read)
  };
  // The overflow cases lie one above the largest int32_t and int64_t. The control-byte case passes
  // its length of 6 explicitly, because its leading zero byte would otherwise end the string at
  // once. For "extra parts" nothing is asserted about C itself.
  const std::vector<Case> cases = {
      {"empty file", "", false, {}},
      {"no end tag", Scrambled(good), true, {}},
      {"truncated", good_file.substr(0, good_file.size() - 3), true, {}},
      {"cut inside the body", good_file.substr(0, 4), false, {"A"}},
      {"garbage after end", good_file + "\x01\x02garbage;;::", true, {}},
      {"only the end tag", "[END]", false, {}},
      {"byte-order mark", "\xEF\xBB\xBF" + good_file, true, {}},
      {"wrong type", Scrambled(good + ";C:T:B") + "[END]", true, {"C"}},
      {"bad number", Scrambled(good + ";C:12x:I") + "[END]", true, {"C"}},
      {"int overflow", Scrambled(good + ";C:2147483648:I") + "[END]", true, {"C"}},
      {"empty number", Scrambled(good + ";C::I") + "[END]", true, {"C"}},
      {"long overflow", Scrambled(good + ";C:9223372036854775808:L") + "[END]", true, {"C"}},
      // Only the letter was hit: the integer getter still reads the value.
      {"unknown letter", Scrambled(good + ";C:7:X") + "[END]", true, {}, 7},
      {"unsupported letter", Scrambled(good + ";C:1:U") + "[END]", true, {"C"}},
      {"too few parts", Scrambled(good + ";C:1") + "[END]", true, {"C"}},
      {"only a key", Scrambled(good + ";C") + "[END]", true, {"C"}},
      {"extra parts", Scrambled(good + ";C:1:I:zz:yy") + "[END]", true, {}},
      {"empty entries", Scrambled(";;" + good + ";;") + "[END]", true, {}},
      {"raw control bytes", std::string("\0\x7f\xff\xfe;:", 6) + "[END]", false, {}},
      {"unscrambled", good + "[END]", false, {}},
  };
  // Every case overwrites the same file and uses fresh stores, while the captured log keeps
  // growing; that is why the log is checked once after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(c.bytes);
    SaveStore r(Settings());
    r.Read();
    int32_t a = 0;
    bool b = false;
    if (c.loads_good) {
      EXPECT_EQ(r.GetInt("A", a), SaveGet::Found);
      EXPECT_EQ(a, 1);
      EXPECT_EQ(r.GetBool("B", b), SaveGet::Found);
      EXPECT_TRUE(b);
    } else {
      EXPECT_NE(r.GetInt("A", a), SaveGet::Found);
    }
    for (const std::string& k : c.failed) EXPECT_EQ(r.GetInt(k, a), SaveGet::Failed) << k;
    if (c.c_read_as != 0) {
      EXPECT_EQ(r.GetInt("C", a), SaveGet::Found);
      EXPECT_EQ(a, c.c_read_as);
      EXPECT_TRUE(r.file_damaged());
    }
    // The next save writes a clean file without the damaged entries.
    r.SetInt("A", 2);
    // Setting A first gives the flush a change to write, and guarantees an entry to find
    // afterwards even where nothing had loaded.
    ASSERT_TRUE(r.Flush());
    SaveStore again(Settings());
    again.Read();
    // Walks the whole table instead of asking for C, so a damaged entry under a garbled key would
    // be noticed too.
    for (const auto& [key, value] : again.table())
      EXPECT_FALSE(std::holds_alternative<platform::SaveDamaged>(value)) << key;
    EXPECT_EQ(again.GetInt("A", a), SaveGet::Found);
  }
  EXPECT_TRUE(log.Has(engine::log::Level::Warning, "Save file did not contain [END] tag"));
  EXPECT_TRUE(log.Has(engine::log::Level::Error, "Unsupported type: X"));
}

TEST_F(SaveStoreTest, AFileFullOfGarbageLogsAFewLines) {
  std::string body = "A:1:I";
  // Adds k0 to k999, each with "x" where an integer belongs, so exactly 1000 entries fail while A
  // stays good.
  for (int i = 0; i < 1000; ++i) body += ";k" + std::to_string(i) + ":x:I";
  WriteRaw(Scrambled(body) + "[END]");
  SaveStore r(Settings());
  r.Read();
  int32_t a = 0;
  EXPECT_EQ(r.GetInt("A", a), SaveGet::Found);
  EXPECT_EQ(r.GetInt("k999", a), SaveGet::Failed);
  // The bound covers everything logged so far, by Read and by both getters. Entries are still
  // marked one by one, as k999 shows; only the logging is capped, with a total in its place.
  EXPECT_LE(log.lines.size(), 12u);
  EXPECT_TRUE(log.Has(engine::log::Level::Error, "1000 damaged save entries in all"));
}

// No file is a normal state: it is reported at Info level and leaves a usable, empty store.
TEST_F(SaveStoreTest, MissingFileLeavesTheTableEmpty) {
  SaveStore r(Settings());
  r.Read();
  EXPECT_EQ(r.size(), 0u);
  EXPECT_TRUE(log.Has(engine::log::Level::Info, "Save file did not exist"));
}

// Getters do not convert, not even from a 32-bit to a 64-bit integer. On failure the output
// argument keeps its old value, here 99, so a caller may preload a default. Absent is kept apart
// from Failed for keys that do not exist.
TEST_F(SaveStoreTest, GetterOfAnotherTypeFails) {
  SaveStore s(Settings());
  s.SetInt("n", 3);
  int64_t l = 99;
  bool b = true;
  EXPECT_EQ(s.GetLong("n", l), SaveGet::Failed);
  EXPECT_EQ(s.GetBool("n", b), SaveGet::Failed);
  EXPECT_EQ(l, 99);
  EXPECT_EQ(s.GetLong("none", l), SaveGet::Absent);
}

TEST_F(SaveStoreTest, FlushWritesOnlyWhenSomethingChanged) {
  // The junk behind the tag is ignored when loading but would vanish in a rewrite, so it reveals
  // whether Flush touched the file.
  WriteRaw(Scrambled("A:1:I") + "[END]junk");
  SaveStore s(Settings());
  s.Read();
  ASSERT_TRUE(s.Flush());
  EXPECT_EQ(ReadRaw(), Scrambled("A:1:I") + "[END]junk");  // untouched
  s.SetInt("A", 1);  // unchanged value still counts as a change
  ASSERT_TRUE(s.Flush());
  EXPECT_EQ(ReadRaw(), Scrambled("A:1:I") + "[END]");
}

TEST_F(SaveStoreTest, ResetDeletesTheFileAndLaterSavesWriteANewOne) {
  SaveStore s(Settings());
  s.SetInt("A", 1);
  s.SetInt("B", 5);
  ASSERT_TRUE(s.Flush());
  ASSERT_TRUE(fs::exists(FilePath()));
  // Deletes the file at once, without waiting for a flush, and leaves no pending change behind.
  // The final check shows that B does not come back with the next save.
  s.DeleteAll();
  EXPECT_FALSE(fs::exists(FilePath()));
  EXPECT_EQ(s.size(), 0u);
  EXPECT_TRUE(s.Flush());  // nothing set since: still no file
  EXPECT_FALSE(fs::exists(FilePath()));
  s.SetInt("A", 2);
  EXPECT_TRUE(s.Flush());
  EXPECT_EQ(ReadRaw(), Scrambled("A:2:I") + "[END]");
}

TEST_F(SaveStoreTest, AFailedWriteIsLoggedAsAnError) {
  // A folder in the file's place: the temp file is written but cannot replace it.
  fs::create_directory(FilePath());
  // Makes the folder non-empty; finding this file later shows that the failed save did not clear
  // the folder away to make room.
  std::ofstream(FilePath() + "/keep") << "x";
  SaveStore s(Settings());
  s.SetInt("A", 2);
  EXPECT_FALSE(s.Flush());
  EXPECT_TRUE(log.Has(engine::log::Level::Error, "Save failed"));
  EXPECT_TRUE(fs::exists(FilePath() + "/keep"));
  // No temp file is left behind.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "GameSaveData.txt");
}

TEST_F(SaveStoreTest, ReadRemovesTempFilesOfSavesThatWereCutShort) {
  const std::string stale = FilePath() + ".tmp.123.0", fresh = FilePath() + ".tmp.124.0";
  std::ofstream(stale) << "half a save";
  std::ofstream(fresh) << "a save in progress";
  // Only the modification time separates the two temp files: five minutes old is removed, just
  // written is kept, since it may belong to a save still running. The third file is equally old
  // but does not start with the save file's name, so it must survive.
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  std::ofstream(dir + "/other.tmp.1") << "not ours";
  fs::last_write_time(dir + "/other.tmp.1", fs::file_time_type::clock::now() - std::chrono::minutes(5));
  SaveStore s(Settings());
  s.Read();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(dir + "/other.tmp.1"));
}

TEST_F(SaveStoreTest, WritesIntoAFolderThatDoesNotExistYet) {
  // The folder is created on the way to the write; without that the temp file could not be opened
  // and Flush would return false.
  SaveStore s({.folder = dir + "/new"});
  s.SetInt("A", 1);
  EXPECT_TRUE(s.Flush());
  EXPECT_TRUE(fs::exists(dir + "/new/GameSaveData.txt"));
}

TEST(SaveScramble, WorksOnUtf16CodeUnits) {
  // U+00E9 ^ 'Q' = U+00B8; the emoji's two surrogates are XORed with 'B' and 'L'.
  std::string s = "\xC3\xA9\xF0\x9F\x98\x80";  // é 😀 (U+1F600 = D83D DE00)
  // Works in place and counts the key per UTF-16 unit. XORing the raw bytes instead would turn
  // 0xC3 into 0x92, a continuation byte with no lead byte, and the file would no longer be valid
  // UTF-8.
  platform::SaveScramble(s, "QBLOK");
  // D83D^42 = D87F, DE00^4C = DE4C: still a valid pair, U+2FE4C.
  EXPECT_EQ(s, "\xC2\xB8\xF0\xAF\xB9\x8C");
  // XOR with the same key undoes itself, so one function serves both loading and saving.
  platform::SaveScramble(s, "QBLOK");
  EXPECT_EQ(s, "\xC3\xA9\xF0\x9F\x98\x80");
}

// Builds the four-byte form only, so cp must lie in 0x10000 to 0x10FFFF; 0x10000 gives F0 90 80
// 80. A smaller value would produce an overlong, invalid sequence.
std::string Utf8(uint32_t cp) {
  std::string out;
  out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
  out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  return out;
}

// Characters outside the basic plane whose UTF-16 pair sits at the edges of
// the surrogate ranges, on the file's side (scrambled) or the game's side
// (plain), stay one character each way. The value is the one character of
// "k:<c>:S", at units 2 and 3, scrambled with 'L' and 'O'.
TEST_F(SaveStoreTest, PairsAtTheEdgesOfTheSurrogateRangesRoundTrip) {
  struct Case {
    const char* name;
    uint32_t cp;
  };
  // The last two start from the wanted scrambled pair, XOR it back to the plain units and decode
  // those. DBFF ^ 4C = DBB3 and DC00 ^ 4F = DC4F, which gives 0x10000 + 0x3B3 * 0x400 + 0x4F =
  // U+FCC4F. The key letters are below 0x80 and change only the low seven bits, so a high
  // surrogate stays high and a low one stays low.
  const Case cases[] = {
      {"plain pair DBFF DFFF", 0x10FFFF},
      {"plain pair D800 DC00", 0x10000},
      {"scrambled pair DBFF DC00", 0x10000 + ((0xDBFFu ^ 'L') - 0xD800) * 0x400 + ((0xDC00u ^ 'O') - 0xDC00)},
      {"scrambled pair D800 DFFF", 0x10000 + ((0xD800u ^ 'L') - 0xD800) * 0x400 + ((0xDFFFu ^ 'O') - 0xDC00)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SaveStore s(Settings());
      s.SetText("k", Utf8(c.cp));
      ASSERT_TRUE(s.Flush());
    }
    // Two scrambled ASCII bytes, the character in four bytes, two more, the tag.
    EXPECT_EQ(ReadRaw().size(), 2u + 4u + 2u + 5u);
    SaveStore r(Settings());
    r.Read();
    std::string text;
    ASSERT_EQ(r.GetText("k", text), SaveGet::Found);
    EXPECT_EQ(text, Utf8(c.cp));
    EXPECT_FALSE(r.file_damaged());
  }
}

// Characters at the edges of UTF-8's lengths come back as they were stored.
TEST_F(SaveStoreTest, CharactersAtTheEdgesOfUtf8LengthsRoundTrip) {
  // The UTF-8 length limits 0x80, 0x800 and 0x10000 are all multiples of 0x80, so an ASCII key
  // letter never moves a character across one: U+0800 ^ 'O' is U+084F, still three bytes.
  const std::vector<std::string> texts = {
      "\x7F",                        // U+007F, one byte
      "\xC2\x80", "\xDF\xBF",         // U+0080, U+07FF
      "\xE0\xA0\x80", "\xE0\xBF\xBF", // U+0800, U+0FFF (lead byte E0)
      "\xE1\x80\x80", "\xEF\xBF\xBD", // U+1000, U+FFFD
      "\xF0\x90\x80\x80",             // U+10000
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    {
      SaveStore s(Settings());
      // The neighbours reveal a decoder that takes a byte too many or too few. They also put the
      // character at unit 3 of "k:a", where it meets the key letter 'O'.
      s.SetText("k", "a" + t + "b");
      ASSERT_TRUE(s.Flush());
    }
    SaveStore r(Settings());
    r.Read();
    std::string text;
    ASSERT_EQ(r.GetText("k", text), SaveGet::Found);
    EXPECT_EQ(text, "a" + t + "b");
    EXPECT_FALSE(r.file_damaged());
  }
}

TEST(SaveStoreSettingsTest, ABadScramblingKeyFallsBackToTheDefault) {
  // Declared before the stores so that the hook is already in place while they are constructed.
  LogCapture log;
  SaveStore a({.folder = "/nonexistent", .scramble_key = "abc"});
  SaveStore b({.folder = "/nonexistent"});
  a.SetInt("A", 1);
  b.SetInt("A", 1);
  // Compares the bytes in memory; neither Read nor Flush is called, so the folder need not exist.
  // Equal bytes for equal content mean that both stores scramble with the same key.
  EXPECT_EQ(a.BuildFileBytes(), b.BuildFileBytes());
  EXPECT_TRUE(log.Has(engine::log::Level::Error, "scrambling key"));
}

}  // namespace
