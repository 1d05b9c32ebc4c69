// The statistics tracker's queue files: the queue and its file hold the same
// records (self-reports and failed saves included), damaged and old files,
// the move from the JSON file into the binary one, and what the logs keep out.
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "engine/device.h"
#include "platform/save_writer.h"
#include "services/storage/json_queue_file.h"
#include "tracker_rig.h"

using Corvix::BinaryQueue;
using Corvix::Analytics::CorvixAnalyticsTracker;
using Corvix::Analytics::EventParams;
using Corvix::Network::Stat;
using trackertest::TrackerRig;

namespace {

class TrackerQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetHook([this](engine::log::Level, std::string_view m) { log_.emplace_back(m); });
    dir_ = trackertest::MakeTempDir("trackerq");
    rig_ = std::make_unique<TrackerRig>(dir_);
  }
  void TearDown() override {
    rig_.reset();
    server_.Kill();
    engine::log::SetHook({});
    std::filesystem::remove_all(dir_);
  }
  // A launch with the back end down (nothing leaves the queue) unless `up`.
  CorvixAnalyticsTracker* Launch(bool binary = true, bool up = false, bool debug_logs = false) {
    rig_->Start();
    CorvixAnalyticsTracker::Settings s;
    s.ServerUrl = up ? server_.Url() : "http://127.0.0.1:9";
    s.AppId = "didovi-test";
    s.UseBinaryQueue = binary;
    s.EnableDebugLogs = debug_logs;
    return rig_->AddTracker(s);
  }
  std::string QueuePath() const { return dir_ + "/cvx_analytics_binary_queue"; }
  std::string JsonPath() const { return dir_ + "/SimpleStorage/CVXAnalytics/queue.json"; }

  // The records of the binary file, decoded (with the app closed).
  std::vector<Stat> FileRecords() {
    BinaryQueue q(QueuePath());
    q.Initialize();
    std::vector<Stat> out;
    q.ForEach([&](std::string_view r) {
      Corvix::Network::ByteReader reader(reinterpret_cast<const uint8_t*>(r.data()), r.size());
      out.push_back(Stat::Deserialize(reader));
    });
    return out;
  }
  // The messages of the records, in order. A report of a slow save can join
  // them on a busy machine; it is left out.
  static std::vector<std::string> Messages(const std::deque<CorvixAnalyticsTracker::Queued>& q) {
    std::vector<std::string> out;
    for (const auto& e : q)
      if (e.stat.Message != kSlowSave) out.push_back(e.stat.Message);
    return out;
  }
  static std::vector<std::string> Messages(const std::vector<Stat>& q) {
    std::vector<std::string> out;
    for (const auto& e : q)
      if (e.Message != kSlowSave) out.push_back(e.Message);
    return out;
  }
  static constexpr const char* kSlowSave = "Analytics_SaveQueue_TooMuchTime";
  static int Count(const std::deque<CorvixAnalyticsTracker::Queued>& q, const std::string& message) {
    int n = 0;
    for (const auto& e : q) n += e.stat.Message == message;
    return n;
  }
  const CorvixAnalyticsTracker::Queued* Find(CorvixAnalyticsTracker* t, const std::string& message) {
    for (const auto& e : t->events())
      if (e.stat.Message == message) return &e;
    return nullptr;
  }

  std::string dir_;
  std::unique_ptr<TrackerRig> rig_;
  didovi::test::StatsServer server_;
  std::vector<std::string> log_;
};

// Limits the size of every file this process writes, so that growing the
// queue file fails (also for root); the limit is lifted at the end of scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = saved_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(TrackerQueueTest, AStatRecordHasItsFixedLayoutInTheBinaryFile) {
  BinaryQueue q(QueuePath());
  q.Initialize();
  Stat s;
  s.Message = "Game_All";
  s.Payload = Corvix::Network::StatPayload{{"Sessions", "3"}};
  s.AppVersion = "1.0";
  s.CreatedAt = "2024-05-07T10:20:30.1234567Z";
  const std::vector<uint8_t> bytes = Stat::Serialize(s);
  EXPECT_EQ(bytes.size(), 59u);
  q.Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  EXPECT_EQ(q.header().lastElementEnd, 103);
  EXPECT_EQ(q.header().lastUnringedElementEnd, 103);
  EXPECT_EQ(q.header().elementCount, 1);
  EXPECT_EQ(FileRecords(), std::vector<Stat>{s});
}

// A save that fails is reported once; the report joins the queue and its
// file, and the next change rewrites the file whole from the queue, so an
// accepted batch then drops from the file exactly the records of the batch.
TEST_F(TrackerQueueTest, ASlowSaveIsReportedOnceASessionAndTheReportIsInTheFile) {
  CorvixAnalyticsTracker* t = Launch();
  CorvixAnalyticsTracker::SlowSaveMs = -1;  // every save is slow
  t->LogEvent("First", EventParams{{"n", "1"}});
  t->LogEvent("Second", EventParams{{"n", "2"}});
  EXPECT_EQ(Count(t->events(), kSlowSave), 1);
  const auto* report = Find(t, kSlowSave);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->stat.Payload->at("event_count"), "1");
  EXPECT_TRUE(report->stat.Payload->contains("ms"));
  rig_->Stop();
  int in_file = 0;
  for (const Stat& s : FileRecords()) in_file += s.Message == kSlowSave;
  EXPECT_EQ(in_file, 1);
}

TEST_F(TrackerQueueTest, AFailedSaveKeepsTheFileAndTheQueueInStep) {
  ASSERT_TRUE(server_.Start({"--fail-every", "2"}));
  CorvixAnalyticsTracker* t = Launch(true, true);
  const std::string big(1000, 'x');
  for (int i = 0; i < 7; ++i) t->LogEvent("Big", EventParams{{"n", std::to_string(i)}, {"pad", big}});
  ASSERT_EQ(t->binaryQueue()->header().bufferSize, 8192);
  {
    FileSizeLimit limit(8232);  // the area cannot grow
    t->LogEvent("Lost_Save", EventParams{{"pad", big}});
    t->LogEvent("Lost_Save", EventParams{{"pad", big}});
  }
  for (int i = 0; i < 50; ++i) t->LogEvent("Small", EventParams{{"n", std::to_string(i)}});
  EXPECT_EQ(Count(t->events(), "Analytics_SaveQueue_Exception"), 1);
  const auto* report = Find(t, "Analytics_SaveQueue_Exception");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->stat.Payload->at("exception"), "Corvix::BinaryQueue::Error");
  EXPECT_EQ(report->stat.Payload->at("bq_version"), "5");
  size_t before_report = 0;
  while (&t->events()[before_report] != report) ++before_report;
  EXPECT_EQ(report->stat.Payload->at("event_count"), std::to_string(before_report));
  // Once the file can grow again it is rewritten from the queue: it holds
  // every record, the two whose in-place save failed included.
  EXPECT_EQ(t->binaryQueue()->Count(), static_cast<int64_t>(t->events().size()));

  // The first batch (the big ones, the lost saves, the report, 41 small ones)
  // is accepted, the second refused: the app ends during the pause.
  ASSERT_TRUE(rig_->RunUntil([&] { return server_.Records().size() >= 50; }, 60));
  rig_->RunFor(5);
  EXPECT_EQ(server_.Records().size(), 50u);
  const std::vector<std::string> left = Messages(t->events());
  rig_->Stop();
  EXPECT_EQ(Messages(FileRecords()), left);
  EXPECT_GE(left.size(), 10u);
}

// An event longer than a record of the binary file can be: it is dropped and
// reported, and the events after it still reach the file.
TEST_F(TrackerQueueTest, AnEventTooLongForTheFileIsDroppedAndTheLaterOnesAreSaved) {
  CorvixAnalyticsTracker* t = Launch();
  t->LogEvent("Before", std::nullopt);
  t->LogEvent("Too_Long", EventParams{{"pad", std::string(BinaryQueue::MaxRecordSize, 'x')}});
  t->LogEvent("After", std::nullopt);
  const std::vector<std::string> want{"Before", "Analytics_SaveQueue_Exception", "After"};
  EXPECT_EQ(Messages(t->events()), want);
  rig_->Stop();
  EXPECT_EQ(Messages(FileRecords()), want);
}

TEST_F(TrackerQueueTest, TheSameJsonSaveFailureTwiceIsReportedOnceAndLaterSaved) {
  // A file where the storage folder's subfolder should be: the JSON file cannot be written.
  std::filesystem::create_directories(dir_ + "/SimpleStorage");
  std::ofstream(dir_ + "/SimpleStorage/CVXAnalytics") << "in the way";
  CorvixAnalyticsTracker* t = Launch(false);
  t->LogEvent("First", std::nullopt);
  t->LogEvent("Second", EventParams{{"quote", "a \"b\" \\ c"}});
  EXPECT_EQ(Count(t->events(), "Analytics_SaveQueue_Exception"), 1);
  std::filesystem::remove(dir_ + "/SimpleStorage/CVXAnalytics");
  t->LogEvent("Third", std::nullopt);
  const std::vector<std::string> want = Messages(t->events());
  rig_->Stop();
  const auto stored = Corvix::JsonQueueFile::Load();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(Messages(*stored), (std::vector<std::string>{"First", "Analytics_SaveQueue_Exception", "Second", "Third"}));
  EXPECT_EQ(Messages(*stored), want);
  EXPECT_EQ((*stored)[2].Payload->at("quote"), "a \"b\" \\ c");
  EXPECT_FALSE((*stored)[0].Payload.has_value());
}

TEST_F(TrackerQueueTest, ADamagedFileKeepsItsReadableRecordsInANewFileAndIsReported) {
  CorvixAnalyticsTracker* t = Launch();
  t->LogEvent("One", std::nullopt);
  t->LogEvent("Two", std::nullopt);
  t->LogEvent("Three", std::nullopt);
  rig_->Stop();
  {
    // The second record's length claims 1 GB.
    BinaryQueue q(QueuePath());
    q.Initialize();
    int64_t second = -1;
    q.ForEach([&](std::string_view r) {
      if (second < 0) second = 40 + 4 + static_cast<int64_t>(r.size());
    });
    std::fstream f(QueuePath(), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(second);
    const int32_t huge = 1 << 30;
    f.write(reinterpret_cast<const char*>(&huge), 4);
  }
  t = Launch();
  ASSERT_EQ(Messages(t->events()), (std::vector<std::string>{"One", "Analytics_LoadQueue_Exception"}));
  const auto& report = t->events()[1].stat;
  EXPECT_EQ(report.Payload->at("event_count"), "1");
  EXPECT_EQ(report.Payload->at("exception"), "Corvix::BinaryQueue::Damaged");
  EXPECT_EQ(report.Payload->at("bq_version"), "5");
  t->LogEvent("Four", std::nullopt);
  rig_->Stop();
  EXPECT_EQ(Messages(FileRecords()), (std::vector<std::string>{"One", "Analytics_LoadQueue_Exception", "Four"}));
}

TEST_F(TrackerQueueTest, AnOldLayoutIsDeletedAndTheJsonQueueMovesIntoANewBinaryFile) {
  // A JSON queue from an earlier run, and a binary file of version 4.
  CorvixAnalyticsTracker* t = Launch(false);
  t->LogEvent("From_Json_1", std::nullopt);
  t->LogEvent("From_Json_2", EventParams{{"k", "v"}});
  rig_->Stop();
  {
    BinaryQueue old(QueuePath());
    old.Initialize();
    old.Add("not a record of this layout");
  }
  rig_->Start();
  engine::Prefs::SetInt(CorvixAnalyticsTracker::BinaryQueueVersionPrefsKey, 4);
  CorvixAnalyticsTracker::Settings s{"http://127.0.0.1:9", "didovi-test", true, false, false};
  t = rig_->AddTracker(s);
  EXPECT_EQ(Messages(t->events()), (std::vector<std::string>{"From_Json_1", "From_Json_2"}));
  EXPECT_FALSE(std::filesystem::exists(JsonPath()));
  // The new version is on disk after the frame, not only at the end of the
  // run: the frame hands it to the preference writer, which lands it at once.
  rig_->Frame();
  for (int i = 0; i < 500 && engine::Prefs::Unsaved(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::ifstream prefs(dir_ + "/prefs.json");
  const std::string text((std::istreambuf_iterator<char>(prefs)), {});
  EXPECT_NE(text.find("CVXAnalytics_BinaryQueueVersion"), std::string::npos);
  EXPECT_EQ(engine::Prefs::GetInt(CorvixAnalyticsTracker::BinaryQueueVersionPrefsKey), 5);
  rig_->Stop();
  EXPECT_EQ(Messages(FileRecords()), (std::vector<std::string>{"From_Json_1", "From_Json_2"}));
}

// A binary file that cannot be created: the JSON file keeps the queue for
// the run (one report), and the next launch moves everything over.
TEST_F(TrackerQueueTest, AFailedMoveKeepsTheJsonFileOnceAndReportsOnce) {
  CorvixAnalyticsTracker* t = Launch(false);
  t->LogEvent("From_Json", std::nullopt);
  rig_->Stop();
  rig_->Start();
  {
    FileSizeLimit limit(1000);  // room for the preferences and the JSON file, not for a binary file
    t = rig_->AddTracker({"http://127.0.0.1:9", "didovi-test", true, false, false});
  }
  EXPECT_FALSE(t->binaryMode());
  EXPECT_EQ(Messages(t->events()), (std::vector<std::string>{"From_Json", "Analytics_LoadQueue_Exception"}));
  EXPECT_EQ(t->events()[1].stat.Payload->at("stack_trace"), "CorvixAnalyticsTracker.MigrateToBinaryQueue");
  t->LogEvent("During", std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(QueuePath()));
  rig_->Stop();
  const auto stored = Corvix::JsonQueueFile::Load();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(Messages(*stored), (std::vector<std::string>{"From_Json", "Analytics_LoadQueue_Exception", "During"}));

  t = Launch(true);
  EXPECT_TRUE(t->binaryMode());
  EXPECT_EQ(Messages(t->events()), (std::vector<std::string>{"From_Json", "Analytics_LoadQueue_Exception", "During"}));
  rig_->Stop();
  EXPECT_FALSE(std::filesystem::exists(JsonPath()));
  EXPECT_EQ(FileRecords().size(), 3u);
}

// The move of a damaged JSON queue while the writer is still busy with an
// earlier job (here: one that holds it) and an old-layout file is deleted:
// the JSON file is set aside before the new binary file lands, so the damaged
// one ends up kept beside and nothing is left under the moving name.
TEST_F(TrackerQueueTest, AMoveBehindABusyWriterKeepsTheDamagedJsonFileBeside) {
  {
    BinaryQueue old(QueuePath());
    old.Initialize();
    old.Add("not a record of this layout");
  }
  Corvix::JsonQueueFile f;
  f.Begin();
  Stat s;
  s.Message = "From_Json";
  s.AppVersion = "1.0";
  s.CreatedAt = "2024-05-07T10:20:30.1234567Z";
  f.Append(s);
  const std::string damaged = f.Finish(engine::Time::NowUtc()) + "{\"message\":";  // cut short after a record
  std::filesystem::create_directories(std::filesystem::path(JsonPath()).parent_path());
  std::ofstream(JsonPath(), std::ios::binary) << damaged;

  rig_->Start();
  engine::Prefs::SetInt(CorvixAnalyticsTracker::BinaryQueueVersionPrefsKey, 4);
  platform::SaveWriter& writer = platform::SaveWriter::Shared();
  writer.Start();
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  writer.Post([&] {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return release; });
  });
  CorvixAnalyticsTracker* t = rig_->AddTracker({"http://127.0.0.1:9", "didovi-test", true, false, false});
  EXPECT_EQ(Messages(t->events()), (std::vector<std::string>{"From_Json", "Analytics_LoadQueue_Exception"}));
  {
    std::lock_guard<std::mutex> lock(mu);
    release = true;
  }
  cv.notify_all();
  rig_->Stop();
  writer.Stop();
  EXPECT_FALSE(std::filesystem::exists(JsonPath()));
  EXPECT_FALSE(std::filesystem::exists(JsonPath() + ".moving"));
  std::ifstream kept(JsonPath() + ".damaged", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
  EXPECT_EQ(Messages(FileRecords()), (std::vector<std::string>{"From_Json", "Analytics_LoadQueue_Exception"}));
}

TEST_F(TrackerQueueTest, NoLogLineCarriesTheDeviceIdOrTheSessionCookie) {
  ASSERT_TRUE(server_.Start({}));
  CorvixAnalyticsTracker* t = Launch(true, true, true);
  t->LogEvent("Logged", std::nullopt);
  ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 60));
  const std::string device = engine::Device::UniqueId();
  ASSERT_FALSE(device.empty());
  ASSERT_FALSE(server_.Sessions().empty());
  EXPECT_FALSE(log_.empty());
  for (const std::string& line : log_) {
    EXPECT_EQ(line.find(device), std::string::npos) << line;
    EXPECT_EQ(line.find("didovi_session="), std::string::npos) << line;  // the session cookie
  }
}

}  // namespace
