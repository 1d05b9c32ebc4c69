// A damaged save file: kept beside before anything overwrites it, a cut file
// loads every entry before the cut, and entries with bytes that are not UTF-8
// are never written back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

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
  // A key, and separately a value, each hit by a byte that is not UTF-8.
  const std::string plain = "A:1:I;KX:5:I;V:1X:I;B:2:I";
  std::string body = Scrambled(plain);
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
  EXPECT_EQ(again.size(), 2u);  // A and B; nothing of the damaged entries
}

}  // namespace
