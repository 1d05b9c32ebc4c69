// The statistics tracker's send loop against a real didovi-stats-server, on
// the engine's virtual clock: the waits before the session, the advertising
// id, batches, pauses after failures, new sessions after a 401, and each of
// the back end's faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/save_writer.h"
#include "tracker_rig.h"

using Corvix::Analytics::CorvixAnalyticsTracker;
using Corvix::Analytics::EventParams;
using trackertest::TrackerRig;

namespace {

class TrackerLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetHook([this](engine::log::Level, std::string_view m) { log_.emplace_back(m); });
    dir_ = trackertest::MakeTempDir("tracker");
    rig_ = std::make_unique<TrackerRig>(dir_);
  }
  void TearDown() override {
    platform::SaveWriter::Shared().Stop();  // (a test that started it and failed half-way)
    rig_.reset();
    // (Killed: a stopping server waits for the client's kept-alive connections.)
    server_->Kill();
    engine::log::SetHook({});
    std::filesystem::remove_all(dir_);
  }
  // Starts the server with these faults, the engine, and a tracker pointed at the server.
  CorvixAnalyticsTracker* Launch(const std::vector<std::string>& server_args, bool binary = true) {
    if (!server_->running()) {
      EXPECT_TRUE(server_->Start(server_args));
    }
    rig_->Start();
    // These tests count batches and times: a slow save on a loaded machine
    // would add a report of its own.
    CorvixAnalyticsTracker::SlowSaveMs = 1e9;
    CorvixAnalyticsTracker::Settings s;
    s.ServerUrl = server_->Url();
    s.AppId = "didovi-test";
    s.UseBinaryQueue = binary;
    return rig_->AddTracker(s);
  }
  void Log(CorvixAnalyticsTracker* t, int from, int to) {
    for (int i = from; i < to; ++i) t->LogEvent("Loop_Test", EventParams{{"n", std::to_string(i)}});
  }
  // How many times the server accepted each event number.
  std::map<int, int> Received() const {
    std::map<int, int> out;
    for (const auto& r : server_->Records())
      if (r["message"] == "Loop_Test") ++out[std::stoi(r["payload"]["n"].get<std::string>())];
    return out;
  }
  // Each time against its expected time, measured from the one before it
  // (every exchange adds a frame or two of its own).
  // Queued records less the tracker's own reports (a slow save on a busy machine makes one).
  static size_t Queued(CorvixAnalyticsTracker* t) {
    size_t n = 0;
    for (const auto& e : t->events()) n += e.stat.Message.rfind("Analytics_", 0) != 0;
    return n;
  }
  static void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      const double from_got = i == 0 ? 0 : got[i - 1], from_want = i == 0 ? 0 : want[i - 1];
      EXPECT_NEAR(got[i] - from_got, want[i] - from_want, 0.5) << what << " #" << i;
    }
  }

  std::string dir_;
  std::unique_ptr<TrackerRig> rig_;
  std::unique_ptr<didovi::test::StatsServer> server_ = std::make_unique<didovi::test::StatsServer>();
  std::vector<std::string> log_;
};

TEST_F(TrackerLoopTest, FirstEventsWaitTenSecondsThenTheSessionThenOneBatch) {
  CorvixAnalyticsTracker* t = Launch({});
  const double t0 = rig_->Now();
  Log(t, 0, 3);
  EXPECT_TRUE(t->loopRunning);
  ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 60));
  rig_->RunFor(60);  // nothing more is sent
  // 10 s after the first event the loop starts; it waits 10 s more before the
  // session, and one poll of 1 s for the advertising id (the desktop answers
  // in the next frame that the user limited ad tracking).
  ExpectNear(rig_->web().Times("/api/sessions.json"), {t0 + 21}, "session");
  ExpectNear(rig_->web().Times("/api/stats.json"), {t0 + 21}, "batch");
  EXPECT_EQ(Received(), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_TRUE(t->SessionCreated().IsSet());
  EXPECT_FALSE(t->loopRunning);
  ASSERT_EQ(server_->Sessions().size(), 1u);
  EXPECT_EQ(server_->Sessions()[0]["app_id"], "didovi-test");
}

// The advertising id: waited for up to 10 x 1 s; empty when the user limited
// ad tracking; none when it never comes.
TEST_F(TrackerLoopTest, TheSessionWaitsForTheAdvertisingId) {
  struct Case {
    const char* what;
    double answer_after;  // < 0: never
    bool tracking;
    double session_at;     // after the loop's start (first event + 10 s)
    nlohmann::ordered_json ad_id;
  };
  const Case cases[] = {
      {"arrives after 3.5 s", 3.5, true, 14, "ad-1234"},
      {"tracking limited", 0.5, false, 11, ""},
      {"never", -1, true, 20, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    CorvixAnalyticsTracker* t = Launch({});
    CorvixAnalyticsTracker::RequestAdvertisingIdentifier = [&](engine::Device::AdIdCallback cb) {
      if (c.answer_after < 0) return true;
      engine::Spawn([](engine::Device::AdIdCallback cb, double after, bool tracking) -> engine::Task<> {
        co_await engine::Delay(static_cast<int>(after * 1000));
        cb(tracking ? "ad-1234" : "00000000-0000-0000-0000-000000000000", tracking, "");
      }(cb, c.answer_after, c.tracking));
      return true;
    };
    const double t0 = rig_->Now();
    Log(t, 0, 1);
    ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 60));
    ExpectNear(rig_->web().Times("/api/sessions.json"), {t0 + 10 + c.session_at}, "session");
    ASSERT_FALSE(server_->Sessions().empty());
    EXPECT_EQ(server_->Sessions().back()["ad_id"], c.ad_id);
    rig_->Stop();
    server_->Kill();
    server_ = std::make_unique<didovi::test::StatsServer>();  // a new back end with no records
  }
  // No log line carries the advertising id.
  for (const std::string& l : log_) EXPECT_EQ(l.find("ad-1234"), std::string::npos) << l;
}

TEST_F(TrackerLoopTest, ALongQueueGoesInBatchesOfFiftyOneAfterAnother) {
  CorvixAnalyticsTracker* t = Launch({});
  Log(t, 0, 120);
  ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 60));
  const std::vector<double> batches = rig_->web().Times("/api/stats.json");
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_NEAR(batches[2] - batches[0], 0, 0.5);
  const std::string requests = server_->log_text();
  // The last batch holds the rest, with any of the tracker's own reports (a
  // slow save on a busy machine makes one).
  const size_t rest = server_->Records().size() - 100;
  EXPECT_NE(requests.find("50 records"), std::string::npos) << requests;
  EXPECT_NE(requests.find("(" + std::to_string(rest) + " records)"), std::string::npos) << requests;
  EXPECT_LE(rest, 22u);
  EXPECT_EQ(Received().size(), 120u);
  for (const auto& [n, times] : Received()) EXPECT_EQ(times, 1) << n;
}

TEST_F(TrackerLoopTest, AFailedBatchIsSentAgainThirtySecondsLaterWithoutANewSession) {
  // Every second batch is answered 500.
  CorvixAnalyticsTracker* t = Launch({"--fail-every", "2"});
  const double t0 = rig_->Now();
  Log(t, 0, 120);
  ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 200));
  ExpectNear(rig_->web().Times("/api/stats.json"), {t0 + 21, t0 + 21, t0 + 51, t0 + 51, t0 + 81}, "batches");
  EXPECT_EQ(rig_->web().Times("/api/sessions.json").size(), 1u);
  EXPECT_EQ(Received().size(), 120u);
  for (const auto& [n, times] : Received()) EXPECT_EQ(times, 1) << n;
}

TEST_F(TrackerLoopTest, A401PausesThenMakesANewSessionAndSendsRightAfterIt) {
  CorvixAnalyticsTracker* t = Launch({"--unauthorized-once"});
  const double t0 = rig_->Now();
  Log(t, 0, 5);
  ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 200));
  // 401 at 21 s; 30 s pause; 10 s and the 1 s poll before the new session;
  // the batch at once.
  ExpectNear(rig_->web().Times("/api/sessions.json"), {t0 + 21, t0 + 62}, "sessions");
  ExpectNear(rig_->web().Times("/api/stats.json"), {t0 + 21, t0 + 62}, "batches");
  EXPECT_TRUE(t->SessionCreated().IsSet());
  EXPECT_EQ(Received().size(), 5u);
}

TEST_F(TrackerLoopTest, WithNoInternetEmulatedTheSessionIsMadeButNoBatchGoes) {
  server_->Start({});
  rig_->Start();
  CorvixAnalyticsTracker::Settings s{server_->Url(), "didovi-test", true, false, true};
  CorvixAnalyticsTracker* t = rig_->AddTracker(s);
  Log(t, 0, 2);
  rig_->RunFor(100);
  EXPECT_EQ(rig_->web().Times("/api/sessions.json").size(), 1u);
  EXPECT_TRUE(rig_->web().Times("/api/stats.json").empty());
  EXPECT_EQ(Queued(t), 2u);
  EXPECT_TRUE(t->loopRunning);
}

// Each fault of the back end: the records stay queued until it answers 200;
// a duplicate only where the back end stored a batch whose reply was lost.
TEST_F(TrackerLoopTest, EachFaultOfTheBackEndEndsWithEveryRecordDelivered) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool duplicates;
  };
  const Case cases[] = {
      {"500 every other batch", {"--fail-every", "2"}, false},
      {"an HTML page", {"--html-every", "2"}, false},
      {"a dropped reply", {"--drop-every", "2"}, true},
      {"a slow back end", {"--delay-ms", "300"}, false},
      {"a lost session", {"--unauthorized-once"}, false},
      {"every call refused once in three", {"--faults-on", "sessions,stats,config", "--fail-every", "3"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    CorvixAnalyticsTracker* t = Launch(c.args);
    Log(t, 0, 70);
    ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 400));
    const std::map<int, int> got = Received();
    EXPECT_EQ(got.size(), 70u);
    int dup = 0;
    for (const auto& [n, times] : got) dup += times - 1;
    if (c.duplicates) {
      EXPECT_GT(dup, 0);
    } else {
      EXPECT_EQ(dup, 0);
    }
    rig_->Stop();
    server_->Kill();
    server_ = std::make_unique<didovi::test::StatsServer>();  // a new back end with no records
  }
}

// A record recorded while the back end is down reaches it on a later launch.
// The files are written on the writer thread, as in the game; quitting waits
// for it.
TEST_F(TrackerLoopTest, RecordsSurviveTheEndOfTheAppInBothModes) {
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "json");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::SaveWriter::Shared().Start();
    CorvixAnalyticsTracker* t = Launch({}, binary);
    const int port = server_->port();
    server_->Kill();
    Log(t, 0, 4);
    t->SetUserProperty("colour", "blue");
    rig_->RunFor(40);
    EXPECT_EQ(Queued(t), 5u);
    rig_->Stop();
    platform::SaveWriter::Shared().Stop();  // the program's end: every write handed over is done

    ASSERT_TRUE(server_->Start({}, port));
    t = Launch({}, binary);
    EXPECT_EQ(Queued(t), 5u);
    ASSERT_TRUE(rig_->RunUntil([&] { return t->events().empty(); }, 60));
    EXPECT_EQ(Received().size(), 4u);
    std::vector<nlohmann::ordered_json> records;
    for (const auto& r : server_->Records())
      if (r["message"].get<std::string>().rfind("Analytics_", 0) != 0) records.push_back(r);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[4]["message"], "");
    EXPECT_EQ(records[4]["type"], "1");
    EXPECT_EQ(records[4]["payload"], (nlohmann::ordered_json{{"colour", "blue"}}));
    rig_->Stop();
    server_->Kill();
    server_ = std::make_unique<didovi::test::StatsServer>();  // a new back end with no records
  }
}

// The remote configuration is fetched after the session and used from the next launch.
TEST_F(TrackerLoopTest, RemoteConfigurationIsFetchedAfterTheSessionForTheNextLaunch) {
  const std::string config = dir_ + "-config.json";
  {
    std::ofstream(config) << R"({"GAME_OVER_SAVES": 2, "LEVEL_CAP": 0, "NAME": "x"})";
  }
  ASSERT_TRUE(server_->Start({"--config", config}));
  CorvixAnalyticsTracker* t = Launch({});
  engine::Scene::CreateObject("RemoteConfig")->AddComponent<Corvix::RemoteConfig>();
  Log(t, 0, 1);
  ASSERT_TRUE(rig_->RunUntil([&] { return !rig_->web().Times("/api/remote_config").empty(); }, 60));
  rig_->RunFor(2);
  EXPECT_EQ(Corvix::RemoteConfig::GetInt("GAME_OVER_SAVES", 1), 1) << "not in force in the run that fetched it";
  EXPECT_GE(rig_->web().Times("/api/remote_config")[0], rig_->web().Times("/api/sessions.json")[0]);
  rig_->Stop();

  rig_->Start();
  EXPECT_EQ(Corvix::RemoteConfig::GetInt("GAME_OVER_SAVES", 1), 2);
  EXPECT_EQ(Corvix::RemoteConfig::GetInt("LEVEL_CAP", 50), 50) << "outside its bounds: not stored";
  EXPECT_EQ(Corvix::RemoteConfig::GetString("NAME", std::nullopt), "x");
  std::filesystem::remove(config);
}

}  // namespace
