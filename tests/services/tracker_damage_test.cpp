// Damaged queue files and a lost preference file, end to end: events are
// queued while the back end is down, the file is damaged between two
// launches, and the next launch, with a real didovi-stats-server up, delivers
// every record that reads, keeps the damaged file beside and reports the loss.
// A record the back end refuses as malformed is dropped and the rest go on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "services/storage/json_queue_file.h"
#include "tracker_rig.h"

using Corvix::BinaryQueue;
using Corvix::Analytics::CorvixAnalyticsTracker;
using Corvix::Analytics::EventParams;
using Corvix::Network::Stat;
using trackertest::TrackerRig;

namespace {

constexpr int kEvents = 6;

class TrackerDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetHook([](engine::log::Level, std::string_view) {});
    ASSERT_TRUE(server_.Start({"--quiet"}));
  }
  void TearDown() override {
    BinaryQueue::FailRead = nullptr;
    rig_.reset();
    server_.Kill();
    engine::log::SetHook({});
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // A new data folder (and a new back end's records: counted from here).
  void Fresh() {
    rig_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    dir_ = trackertest::MakeTempDir("trackerdmg");
    rig_ = std::make_unique<TrackerRig>(dir_);
    rig_->step = 0.5;
    seen_ = server_.Records().size();
  }
  CorvixAnalyticsTracker* Launch(bool binary, bool up) {
    rig_->Start();
    CorvixAnalyticsTracker::SlowSaveMs = 1e9;
    return rig_->AddTracker({up ? server_.Url() : "http://127.0.0.1:9", "didovi-test", binary, false, false});
  }
  // kEvents events "Damage_Test" 0..5 queued with the back end down.
  void Queue(bool binary) {
    CorvixAnalyticsTracker* t = Launch(binary, false);
    for (int i = 0; i < kEvents; ++i) t->LogEvent("Damage_Test", EventParams{{"n", std::to_string(i)}});
    rig_->Stop();
  }
  // The next launch with the back end up, until the queue is empty.
  void Deliver(bool binary) {
    CorvixAnalyticsTracker* t = Launch(binary, true);
    EXPECT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 300)) << t->events().size() << " still queued";
    rig_->Stop();
  }
  // The event numbers the back end took in this folder's runs, in order, and its reports.
  std::string Delivered(std::vector<nlohmann::ordered_json>* reports = nullptr) const {
    std::string out;
    const auto records = server_.Records();
    for (size_t i = seen_; i < records.size(); ++i) {
      const auto& r = records[i];
      if (r["message"] == "Damage_Test") out += r["payload"]["n"].get<std::string>();
      else if (reports) reports->push_back(r);
    }
    return out;
  }
  static const nlohmann::ordered_json* Report(const std::vector<nlohmann::ordered_json>& reports, const char* message) {
    for (const auto& r : reports)
      if (r["message"] == message) return &r;
    return nullptr;
  }
  // The queue file replaced by `damaged`; the next launch delivers exactly
  // `delivered`, reports `lost` records lost and keeps the damaged file beside.
  void DamagedThenDelivered(bool binary, const std::string& path, const std::string& damaged, const char* delivered,
                            int lost) {
    Write(path, damaged);
    Deliver(binary);
    std::vector<nlohmann::ordered_json> reports;
    EXPECT_EQ(Delivered(&reports), delivered);
    const auto* report = Report(reports, "Analytics_LoadQueue_Exception");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ((*report)["payload"]["lost_count"], std::to_string(lost));
    EXPECT_EQ(Bytes(path + ".damaged"), damaged) << "the damaged file is kept beside";
  }
  std::string QueuePath() const { return dir_ + "/cvx_analytics_binary_queue"; }
  std::string JsonPath() const { return dir_ + "/SimpleStorage/CVXAnalytics/queue.json"; }
  std::string Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  didovi::test::StatsServer server_;
  std::string dir_;
  std::unique_ptr<TrackerRig> rig_;
  size_t seen_ = 0;
};

// The offsets of the records of a queue that starts at the area's start
// (what a queue written once from empty is), and of each record's entry count.
struct Layout {
  std::vector<int64_t> record;  // offset of each record's first byte (after its length)
  std::vector<int64_t> count;   // offset of each record's entry count
  int64_t end = BinaryQueue::HeaderSize;
};
Layout LayoutOf(const std::string& bytes) {
  Layout l;
  int64_t p = BinaryQueue::HeaderSize;
  int64_t n = 0;
  std::memcpy(&n, bytes.data() + 32, 8);
  for (int64_t i = 0; i < n; ++i) {
    int32_t len = 0;
    std::memcpy(&len, bytes.data() + p, 4);
    const int64_t r = p + 4;
    l.record.push_back(r);
    int64_t c = r + 2;                                          // marker, type
    c += 1 + static_cast<unsigned char>(bytes[static_cast<size_t>(c)]);  // the message (short texts: one length byte)
    c += 1 + static_cast<unsigned char>(bytes[static_cast<size_t>(c)]);  // the app version
    l.count.push_back(c);
    p = r + len;
  }
  l.end = p;
  return l;
}

// Each kind of damage to a record and to the header, and cuts: the records
// that read are delivered, once, and nothing else is lost.
TEST_F(TrackerDamageTest, EveryRecordThatReadsInADamagedBinaryFileIsDelivered) {
  struct Case {
    const char* what;
    std::function<void(std::string& bytes, const Layout& l)> damage;
    const char* delivered;
    int lost;
  };
  const auto poke8 = [](std::string& b, int64_t at, int64_t v) { std::memcpy(b.data() + at, &v, 8); };
  const Case cases[] = {
      {"a record's marker", [](std::string& b, const Layout& l) { b[l.record[2]] = 7; }, "01345", 1},
      {"a record's marker cleared", [](std::string& b, const Layout& l) { b[l.record[2]] = 0; }, "01345", 1},
      {"a record's type", [](std::string& b, const Layout& l) { b[l.record[2] + 1] = 9; }, "01345", 1},
      {"a text length", [](std::string& b, const Layout& l) { b[l.record[2] + 2] = 0x7F; }, "01345", 1},
      {"an entry count", [](std::string& b, const Layout& l) { b[l.count[2]] = 100; }, "01345", 1},
      {"the area size", [&](std::string& b, const Layout&) { poke8(b, 0, int64_t{1} << 40); }, "012345", 0},
      {"the head", [&](std::string& b, const Layout&) { poke8(b, 8, 7); }, "012345", 0},
      {"the unwrapped end", [&](std::string& b, const Layout&) { poke8(b, 16, 9); }, "012345", 0},
      {"the end", [&](std::string& b, const Layout& l) { poke8(b, 24, l.record[3]); }, "012345", 0},
      {"the count", [&](std::string& b, const Layout&) { poke8(b, 32, 2); }, "012345", 0},
      {"cut short of its area", [](std::string& b, const Layout& l) { b.resize(static_cast<size_t>(l.end) + 10); },
       "012345", 0},
      {"cut inside the fifth record", [](std::string& b, const Layout& l) { b.resize(static_cast<size_t>(l.record[4]) + 3); },
       "0123", 2},
      {"cut at the third record", [](std::string& b, const Layout& l) { b.resize(static_cast<size_t>(l.record[2]) - 4); },
       "01", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Queue(true);
    std::string bytes = Bytes(QueuePath());
    c.damage(bytes, LayoutOf(bytes));
    DamagedThenDelivered(true, QueuePath(), bytes, c.delivered, c.lost);
  }
}

// Records the back end would refuse at every batch are refused at load: a
// record that is only its marker, one with an empty creation time.
TEST_F(TrackerDamageTest, RecordsWithEmptyFieldsAreLeftOutAtLoad) {
  Fresh();
  Queue(true);
  {
    BinaryQueue q(QueuePath());
    q.Initialize();
    q.Add(std::string(1, '\0'));  // only its marker
    Stat empty;
    empty.Message = "Damage_Test";
    empty.Payload = Corvix::Network::StatPayload{{"n", "9"}};
    empty.AppVersion = "1.0";
    const std::vector<uint8_t> b = Stat::Serialize(empty);
    q.Add(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  Deliver(true);
  std::vector<nlohmann::ordered_json> reports;
  EXPECT_EQ(Delivered(&reports), "012345");
  const auto* report = Report(reports, "Analytics_LoadQueue_Exception");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ((*report)["payload"]["lost_count"], "2");
}

TEST_F(TrackerDamageTest, EveryRecordThatReadsInADamagedJsonFileIsDelivered) {
  struct Case {
    const char* what;
    std::function<void(std::string& text)> damage;
    const char* delivered;
    int lost;
  };
  // The offset of record i's opening brace.
  const auto at = [](const std::string& t, int i) {
    size_t p = t.find('[');
    for (int k = 0; k <= i; ++k) p = t.find("{\"message\"", p + 1);
    return p;
  };
  const Case cases[] = {
      {"a record's type", [&](std::string& t) { t.replace(t.find("\"type\":\"0\"", at(t, 2)), 10, "\"type\":\"5\""); },
       "01345", 1},
      {"a record's syntax", [&](std::string& t) { t[t.find("\"app_version\":", at(t, 2)) + 13] = ';'; }, "01345", 1},
      {"an empty creation time",
       [&](std::string& t) {
         const size_t c = t.find("\"created_at\":\"", at(t, 2)) + 14;
         t.erase(c, t.find('"', c) - c);
       },
       "01345", 1},
      {"cut by one byte", [](std::string& t) { t.pop_back(); }, "012345", 0},
      {"cut inside the fifth record", [&](std::string& t) { t.resize(at(t, 4) + 30); }, "0123", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Queue(false);
    std::string text = Bytes(JsonPath());
    c.damage(text);
    DamagedThenDelivered(false, JsonPath(), text, c.delivered, c.lost);
  }
}

// The queue's layout version lives in the preference file; without it the
// queue file itself decides, and an intact queue is kept.
TEST_F(TrackerDamageTest, ALostOrDamagedPreferenceFileCostsNoQueuedEvent) {
  struct Case {
    const char* what;
    std::function<void(const std::string& prefs)> damage;
  };
  const Case cases[] = {
      {"deleted", [](const std::string& p) { std::filesystem::remove(p); }},
      {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "\x01\x02 not json"; }},
      {"cut short", [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
      {"emptied", [](const std::string& p) { std::ofstream(p, std::ios::trunc); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Queue(true);
    ASSERT_TRUE(std::filesystem::exists(dir_ + "/prefs.json"));
    c.damage(dir_ + "/prefs.json");
    Deliver(true);
    std::vector<nlohmann::ordered_json> reports;
    EXPECT_EQ(Delivered(&reports), "012345");
    EXPECT_EQ(Report(reports, "Analytics_LoadQueue_Exception"), nullptr);
  }
}

// A record whose creation time is a date, but not of the form the back end
// takes, is refused (400) at every batch. When the back end names it, it is
// dropped at once; when it does not, the batch is halved until the record
// goes alone, and it is dropped at its third refusal. It is reported, and the
// rest of the queue goes on.
TEST_F(TrackerDamageTest, ARecordTheBackEndRefusesIsDroppedAndTheRestGoOn) {
  struct Case {
    bool named, binary;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    const bool named = c.named, binary = c.binary;
    SCOPED_TRACE(std::string(binary ? "binary" : "json") + (named ? ", named" : ", unnamed"));
    if (!named) {
      server_.Kill();
      ASSERT_TRUE(server_.Start({"--quiet", "--unnamed-refusals"}, server_.port()));
    }
    Fresh();
    {
      Corvix::JsonQueueFile f;
      f.Begin();
      for (int i = 0; i < kEvents; ++i) {
        Stat s;
        s.Message = "Damage_Test";
        s.Payload = Corvix::Network::StatPayload{{"n", std::to_string(i)}};
        s.AppVersion = "1.0";
        s.CreatedAt = i == 2 ? "2024-05-07T10:20:30Z" : "2024-05-07T10:20:30.1234567Z";
        f.Append(s);
      }
      std::filesystem::create_directories(dir_ + "/SimpleStorage/CVXAnalytics");
      Write(JsonPath(), f.Finish(engine::Time::NowUtc()));
    }
    Deliver(binary);
    std::vector<nlohmann::ordered_json> reports;
    EXPECT_EQ(Delivered(&reports), "01345");
    const auto* report = Report(reports, "Analytics_SendQueue_Refused");
    ASSERT_NE(report, nullptr);
    if (named) {
      EXPECT_NE((*report)["payload"]["error"].get<std::string>().find("stats[2]"), std::string::npos);
    }
    EXPECT_EQ((*report)["payload"]["created_at"], "2024-05-07T10:20:30Z");
  }
}

// A read that fails part-way through the load keeps nothing read from the
// file and leaves it as it is: the run's own events are sent from memory, and
// the next launch sends every record of the file, each once.
TEST_F(TrackerDamageTest, AReadThatFailsPartWayLeavesTheFileForTheNextLaunch) {
  Fresh();
  Queue(true);
  const std::string before = Bytes(QueuePath());
  BinaryQueue::FailRead = [](int64_t offset) { return offset > 200; };  // past the second record
  CorvixAnalyticsTracker* t = Launch(true, true);
  EXPECT_TRUE(t->memoryOnly());
  t->LogEvent("Damage_Test", EventParams{{"n", "9"}});
  EXPECT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 300));
  rig_->Stop();
  EXPECT_EQ(Delivered(), "9");
  EXPECT_EQ(Bytes(QueuePath()), before);

  BinaryQueue::FailRead = nullptr;
  Deliver(true);
  EXPECT_EQ(Delivered(), "9012345");
}

}  // namespace
