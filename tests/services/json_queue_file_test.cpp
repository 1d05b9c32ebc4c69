// The JSON event-queue file: its exact text, escaping, records without
// parameters, user properties, and reading it back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/files.h"
#include "services/storage/json_queue_file.h"
#include "services/storage/simple_storage.h"

using Corvix::JsonQueueFile;
using Corvix::Network::Stat;
using Corvix::Network::StatType;

namespace {

// Builds queue files from fixed records in a temporary folder, then checks the raw bytes and what
// the reader gives back. A file is made by Begin, an Append for each record, Finish and then Save;
// the damage test instead takes the text that Finish returns, spoils it and writes it out itself.
// The data path and the storage statics outlive a single test, so SetUp points them at a new
// folder and TearDown resets the statics before it deletes that folder.
class JsonQueueFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = enginetest::MakeTempDir("jsonq");
    engine::Files::SetPersistentDataPath(dir_);
    Corvix::SimpleStorage::ResetStatics();
  }
  void TearDown() override {
    Corvix::SimpleStorage::ResetStatics();
    std::filesystem::remove_all(dir_);
  }
  std::string FileText() const {
    // Binary mode keeps the bytes as they lie on disk, so the BOM can be compared. A file that
    // cannot be opened reads as an empty text.
    std::ifstream in(dir_ + "/SimpleStorage/CVXAnalytics/queue.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static Stat Make(std::string message, std::optional<Corvix::Network::StatPayload> payload,
                   StatType type = StatType::Event) {
    Stat s;
    s.Message = std::move(message);
    s.Payload = std::move(payload);
    s.AppVersion = "1.0";
    s.CreatedAt = "2024-05-07T10:20:30.1234567Z";
    s.Type = type;
    return s;
  }
  std::string dir_;
};

engine::DateTime SavedAt() {
  engine::DateTime t;
  // Ticks are steps of 100 ns since 1970 in UTC: 17150772310000000 / 10000000 = 1715077231
  // seconds.
  t.ticks = 17150772310000000;  // 2024-05-07T10:20:31Z
  return t;
}

TEST_F(JsonQueueFileTest, RecordsAreWrittenInTheirOrderWithEscapesAndABom) {
  const std::vector<Stat> records = {
      Make("Game_All", Corvix::Network::StatPayload{{"Sessions", "3"}}),
      Make("Say \"hi\" \\ now\n", std::nullopt),
      Make("", Corvix::Network::StatPayload{{"colour", "blue"}}, StatType::UserProperty),
  };
  JsonQueueFile f;
  f.Begin();
  for (const Stat& r : records) f.Append(r);
  f.Finish(SavedAt());
  f.Save();
  // The second record has no payload member at all, and the type is a quoted digit, "1" for a user
  // property. Member order counts here because the whole text is compared.
  EXPECT_EQ(FileText(),
            "\xEF\xBB\xBF{\"value\":["
            "{\"message\":\"Game_All\",\"app_version\":\"1.0\",\"type\":\"0\",\"payload\":{\"Sessions\":\"3\"},"
            "\"created_at\":\"2024-05-07T10:20:30.1234567Z\"},"
            "{\"message\":\"Say \\\"hi\\\" \\\\ now\\n\",\"app_version\":\"1.0\",\"type\":\"0\","
            "\"created_at\":\"2024-05-07T10:20:30.1234567Z\"},"
            "{\"message\":\"\",\"app_version\":\"1.0\",\"type\":\"1\",\"payload\":{\"colour\":\"blue\"},"
            "\"created_at\":\"2024-05-07T10:20:30.1234567Z\"}"
            "],\"savedAt\":\"2024-05-07T10:20:31.0000000Z\"}");
  const auto back = JsonQueueFile::Load();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, records);
  EXPECT_FALSE((*back)[1].Payload.has_value()) << "no parameters: no payload, not an empty one";
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ + "/SimpleStorage/CVXAnalytics"), {}), 1);
}

TEST_F(JsonQueueFileTest, AnEmptyQueueAndBadTextStillGiveAReadableFile) {
  JsonQueueFile f;
  f.Begin();
  f.Finish(SavedAt());
  f.Save();
  EXPECT_EQ(FileText(), "\xEF\xBB\xBF{\"value\":[],\"savedAt\":\"2024-05-07T10:20:31.0000000Z\"}");
  ASSERT_TRUE(JsonQueueFile::Load().has_value());
  EXPECT_TRUE(JsonQueueFile::Load()->empty());

  f.Begin();
  // 0xFF cannot occur in UTF-8. It comes back as EF BF BD, the replacement character, and the text
  // on both sides of it stays.
  f.Append(Make("bad \xFF utf-8", std::nullopt));
  f.Finish(SavedAt());
  f.Save();
  const auto back = JsonQueueFile::Load();
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].Message, "bad \xEF\xBF\xBD utf-8");
}

// A damaged file keeps every record that reads: a record whose braces are
// whole costs only itself, a cut costs only what lies past it. Braces and
// quotes inside a text are text.
TEST_F(JsonQueueFileTest, DamageCostsOnlyTheRecordsItHits) {
  JsonQueueFile f;
  f.Begin();
  // Each payload value holds a quote, braces and a bracket, so a reader that looks for the end of
  // a record by counting braces without minding texts would split these records wrongly.
  for (const char* m : {"A", "B", "C", "D"})
    f.Append(Make(m, Corvix::Network::StatPayload{{"n", std::string(m) + " }\"{]"}}));
  const std::string text = f.Finish(SavedAt());
  // Gives the offset of the record's opening brace. Searches that start there find the members of
  // that record and not those of an earlier one.
  const auto record = [&](const char* m) { return text.find("{\"message\":\"" + std::string(m) + "\""); };
  const auto replace = [&](size_t at, size_t n, const std::string& with) {
    // Works on a copy, so each case spoils the whole text afresh.
    std::string t = text;
    return t.replace(at, n, with);
  };
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> kept;
    // Counts records that were begun but could not be read. Cut inside C, the file loses 1: C is
    // counted, while D, wholly past the cut, leaves no trace to count.
    int64_t lost;
  };
  const size_t b = record("B"), c = record("C");
  const Case cases[] = {
      {"a type that is neither 0 nor 1", replace(text.find("\"type\":\"0\"", b), 10, "\"type\":\"7\""),
       {"A", "C", "D"}, 1},
      {"broken syntax inside a record", replace(text.find("\"app_version\":", b) + 13, 1, ";"), {"A", "C", "D"}, 1},
      {"an empty creation time", replace(text.find("2024", b), 28, ""), {"A", "C", "D"}, 1},
      {"a creation time that is no date", replace(text.find("2024", b), 4, "20x4"), {"A", "C", "D"}, 1},
      {"cut by one byte", text.substr(0, text.size() - 1), {"A", "B", "C", "D"}, 0},
      {"cut after the list", text.substr(0, text.find("],\"savedAt\"") + 1), {"A", "B", "C", "D"}, 0},
      {"cut inside a record", text.substr(0, c + 20), {"A", "B"}, 1},
      {"cut between records", text.substr(0, c), {"A", "B"}, 0},
      {"cut inside a payload text", text.substr(0, text.find("\"n\":\"B", b) + 5), {"A"}, 1},
  };
  for (const Case& k : cases) {
    // Nothing has been saved in this test, so the folder may not exist yet, and an ofstream does
    // not create one.
    std::filesystem::create_directories(dir_ + "/SimpleStorage/CVXAnalytics");
    std::ofstream(JsonQueueFile::Path(), std::ios::binary | std::ios::trunc) << k.file;
    const JsonQueueFile::Loaded got = JsonQueueFile::LoadFile(JsonQueueFile::Path());
    std::vector<std::string> kept;
    for (const Stat& r : got.records) kept.push_back(r.Message);
    EXPECT_EQ(kept, k.kept) << k.what;
    // Damage is reported apart from loss: without its last byte the file still yields all four
    // records, with lost at 0 and damaged true.
    EXPECT_TRUE(got.damaged) << k.what;
    EXPECT_EQ(got.lost, k.lost) << k.what;
    EXPECT_TRUE(JsonQueueFile::Load().has_value()) << k.what;
  }
  // The whole file is not damaged.
  std::ofstream(JsonQueueFile::Path(), std::ios::binary | std::ios::trunc) << text;
  const JsonQueueFile::Loaded whole = JsonQueueFile::LoadFile(JsonQueueFile::Path());
  EXPECT_FALSE(whole.damaged);
  EXPECT_EQ(whole.records.size(), 4u);
}

}  // namespace
