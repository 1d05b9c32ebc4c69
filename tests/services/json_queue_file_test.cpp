// The JSON event-queue file: its exact text, escaping, records without
// parameters, user properties, and reading it back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine_fixture.h"
#include "engine/files.h"
#include "services/storage/json_queue_file.h"
#include "services/storage/simple_storage.h"

using Corvix::JsonQueueFile;
using Corvix::Network::Stat;
using Corvix::Network::StatType;

namespace {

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
  f.Append(Make("bad \xFF utf-8", std::nullopt));
  f.Finish(SavedAt());
  f.Save();
  const auto back = JsonQueueFile::Load();
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].Message, "bad \xEF\xBF\xBD utf-8");
}

TEST_F(JsonQueueFileTest, AFileCutShortGivesNoQueue) {
  JsonQueueFile f;
  f.Begin();
  f.Append(Make("Game_All", std::nullopt));
  const std::string text = f.Finish(SavedAt());
  std::filesystem::create_directories(dir_ + "/SimpleStorage/CVXAnalytics");
  std::ofstream(dir_ + "/SimpleStorage/CVXAnalytics/queue.json", std::ios::binary) << text.substr(0, text.size() / 2);
  EXPECT_FALSE(JsonQueueFile::Load().has_value());
}

}  // namespace
