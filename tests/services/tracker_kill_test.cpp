// Events survive kills: a child process records 1,000 numbered events while
// the back end flaps, and is killed with SIGKILL at random moments; its queue
// file is written on the writer thread, as in the game. After every kill the
// queue file opens cleanly and every event recorded so far is at the back end
// or still in the file, except those handed to the writer in the moments
// before the kill (never an older one: the events found are 0..n without a
// gap); at the end every event reached the back end, and a duplicate only
// where a reply was lost (a kill of the app or of the back end between
// storing a batch and its reply being handled). The move of a JSON queue into
// a new binary file is killed at random moments too: each kill leaves the
// whole JSON queue or the whole binary one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "platform/save_writer.h"
#include "services/storage/json_queue_file.h"
#include "tracker_rig.h"

using Corvix::BinaryQueue;
using Corvix::Analytics::CorvixAnalyticsTracker;
using Corvix::Analytics::EventParams;
using trackertest::TrackerRig;

namespace {

constexpr int kEvents = 1000;

// The child: records events from `start` on, one a frame, and keeps sending
// until its queue is empty; then it exits 0.
[[noreturn]] void RecordInChild(const std::string& dir, const std::string& url, int start) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  TrackerRig rig(dir);
  rig.step = 0.5;
  rig.Start();
  platform::SaveWriter::Shared().Start();  // as the game writes: off the main thread
  CorvixAnalyticsTracker* t = rig.AddTracker({url, "didovi-kill", true, false, false});
  for (int i = start; i < kEvents; ++i) {
    t->LogEvent("Kill_Test", EventParams{{"n", std::to_string(i)}});
    rig.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // so that kills land all through the 1,000
  }
  while (!t->events().empty()) rig.Frame();
  platform::SaveWriter::Shared().Drain();  // quitting waits for the writer
  std::_Exit(0);
}

// How many times the back end stored each event (a line cut short by a kill
// of the back end is skipped).
std::map<int, int> AtBackEnd(const std::string& events_path) {
  std::map<int, int> out;
  std::ifstream in(events_path);
  std::string line;
  while (std::getline(in, line)) {
    try {
      const auto j = nlohmann::ordered_json::parse(line);
      if (j["kind"] == "stat" && j["body"]["message"] == "Kill_Test")
        ++out[std::stoi(j["body"]["payload"]["n"].get<std::string>())];
    } catch (const std::exception&) {
    }
  }
  return out;
}

// The event numbers in the queue file; false when it does not open cleanly.
bool InFile(const std::string& path, std::set<int>* out) {
  out->clear();
  if (!std::filesystem::exists(path)) return true;
  try {
    BinaryQueue q(path);
    q.Initialize();
    q.ForEach([&](std::string_view r) {
      Corvix::Network::ByteReader reader(reinterpret_cast<const uint8_t*>(r.data()), r.size());
      const auto s = Corvix::Network::Stat::Deserialize(reader);
      if (s.Message == "Kill_Test") out->insert(std::stoi(s.Payload->at("n")));
    });
  } catch (const std::exception& e) {
    ADD_FAILURE() << "queue file after a kill: " << e.what();
    return false;
  }
  return true;
}

TEST(TrackerKill, EveryEventReachesTheBackEndOrStaysQueuedThroughKills) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  const std::string dir = trackertest::MakeTempDir("trackerkill");
  const std::string queue = dir + "/cvx_analytics_binary_queue";
  didovi::test::StatsServer server;
  ASSERT_TRUE(server.Start({"--quiet"}));
  const int port = server.port();
  std::mt19937 rng(2024);

  int next = 0, kills = 0, server_kills = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (next < kEvents && std::chrono::steady_clock::now() < until) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RecordInChild(dir, server.Url(), next);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(40, 250)(rng)));
    // Now and then the back end goes down as well, and comes back.
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
      server.Kill();
      ++server_kills;
      ASSERT_TRUE(server.Start({"--quiet"}, port));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ++kills;

    // Every event up to the highest one seen was recorded: each is at the
    // back end or in the file.
    std::set<int> file;
    ASSERT_TRUE(InFile(queue, &file));
    const std::map<int, int> stored = AtBackEnd(server.events_path());
    int highest = next - 1;
    if (!file.empty()) highest = std::max(highest, *file.rbegin());
    if (!stored.empty()) highest = std::max(highest, stored.rbegin()->first);
    for (int i = 0; i <= highest; ++i)
      ASSERT_TRUE(file.count(i) || stored.count(i)) << "event " << i << " lost after kill " << kills;
    next = highest + 1;
  }
  EXPECT_GE(kills, 5);

  // The last child records the rest and empties its queue.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) RecordInChild(dir, server.Url(), next);
  int status = 0;
  for (int i = 0; i < 1500 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the last child did not empty its queue";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::set<int> file;
  ASSERT_TRUE(InFile(queue, &file));
  EXPECT_TRUE(file.empty());
  const std::map<int, int> stored = AtBackEnd(server.events_path());
  ASSERT_EQ(stored.size(), static_cast<size_t>(kEvents));
  int duplicates = 0;
  for (const auto& [n, times] : stored) duplicates += times - 1;
  std::printf("%d kills of the app, %d of the back end, %d duplicates\n", kills, server_kills, duplicates);
  // A lost reply repeats at most one batch of 50.
  EXPECT_LE(duplicates, 50 * (kills + server_kills)) << kills << " kills, " << server_kills << " back-end kills";
  server.Kill();
  std::filesystem::remove_all(dir);
}

constexpr int kMoved = 3000;

// The child: moves the JSON queue into the binary file (the back end is
// down: nothing leaves the queue), runs a few frames, and exits.
[[noreturn]] void MoveInChild(const std::string& dir) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  TrackerRig rig(dir);
  rig.Start();
  platform::SaveWriter::Shared().Start();
  rig.AddTracker({"http://127.0.0.1:9", "didovi-kill", true, false, false});
  for (int i = 0; i < 5; ++i) rig.Frame();
  platform::SaveWriter::Shared().Drain();
  std::_Exit(0);
}

// The numbers of the "Move_Test" records of a binary queue file, or none
// when it does not exist; a file that does not read whole fails the test.
std::optional<std::multiset<int>> BinaryRecords(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  std::multiset<int> out;
  try {
    BinaryQueue q(path);
    q.Initialize();
    q.ForEach([&](std::string_view r) {
      Corvix::Network::ByteReader reader(reinterpret_cast<const uint8_t*>(r.data()), r.size());
      out.insert(std::stoi(Corvix::Network::Stat::Deserialize(reader).Payload->at("n")));
    });
  } catch (const std::exception& e) {
    ADD_FAILURE() << "queue file after a kill: " << e.what();
  }
  return out;
}

TEST(TrackerKill, AKilledMoveOfTheJsonQueueLeavesOneWholeQueue) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  const std::string dir = trackertest::MakeTempDir("trackermove");
  const std::string binary = dir + "/cvx_analytics_binary_queue";
  const std::string json = dir + "/SimpleStorage/CVXAnalytics/queue.json";
  std::multiset<int> all;
  for (int i = 0; i < kMoved; ++i) all.insert(i);
  // A JSON queue of a few thousand records, as a run in JSON mode leaves it.
  std::string text;
  {
    Corvix::JsonQueueFile f;
    f.Begin();
    for (int i = 0; i < kMoved; ++i) {
      Corvix::Network::Stat s;
      s.Message = "Move_Test";
      s.Payload = Corvix::Network::StatPayload{{"n", std::to_string(i)}, {"Score", "1234"}, {"Time", "183456"}};
      s.AppVersion = "1.0";
      s.CreatedAt = "2024-05-07T10:20:30.1234567Z";
      f.Append(s);
    }
    text = f.Finish(engine::Time::NowUtc());
  }
  const auto fresh = [&] {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/SimpleStorage/CVXAnalytics");
    std::ofstream(json, std::ios::binary) << text;
  };
  fresh();

  // How long a move takes on this machine (and build): kills land anywhere in it.
  const auto started = std::chrono::steady_clock::now();
  {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) MoveInChild(dir);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto move_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_EQ(BinaryRecords(binary), std::optional<std::multiset<int>>(all));
  fresh();

  std::mt19937 rng(77);
  int kills = 0, whole_binary = 0, whole_json = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  // (At least 8 kills, however slow the machine; at most 40 or 4 s.)
  while (kills < 40 && (kills < 8 || std::chrono::steady_clock::now() < until)) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) MoveInChild(dir);
    const int at = std::uniform_int_distribution<int>(0, static_cast<int>(move_us.count()))(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ++kills;
    // The binary file, when there is one, holds every record once; else the
    // JSON queue, under its own name or set aside, is as it was.
    const auto in_binary = BinaryRecords(binary);
    if (in_binary) {
      ASSERT_EQ(*in_binary, all) << "binary file after kill " << kills;
      ++whole_binary;
      fresh();  // and again from the start
      continue;
    }
    const bool in_json = std::filesystem::exists(json), set_aside = std::filesystem::exists(json + ".moving");
    ASSERT_NE(in_json, set_aside) << "kill " << kills;
    std::ifstream in(in_json ? json : json + ".moving", std::ios::binary);
    ASSERT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == text) << "JSON queue after kill " << kills;
    ++whole_json;
  }
  std::printf("%d kills in a move of %lld us: %d left the binary queue, %d the JSON queue\n", kills,
              static_cast<long long>(move_us.count()), whole_binary, whole_json);
  EXPECT_GT(whole_json, 0) << "no kill came before the move ended";

  // The last launch finishes the move, and the back end gets each record once.
  didovi::test::StatsServer server;
  ASSERT_TRUE(server.Start({"--quiet"}));
  {
    TrackerRig rig(dir);
    rig.step = 0.5;
    rig.Start();
    CorvixAnalyticsTracker* t = rig.AddTracker({server.Url(), "didovi-kill", true, false, false});
    EXPECT_TRUE(rig.RunUntil([&] { return t->events().empty(); }, 600));
    rig.Stop();
  }
  std::multiset<int> stored;
  for (const auto& r : server.Records())
    if (r["message"] == "Move_Test") stored.insert(std::stoi(r["payload"]["n"].get<std::string>()));
  EXPECT_EQ(stored, all);
  EXPECT_FALSE(std::filesystem::exists(json));
  EXPECT_FALSE(std::filesystem::exists(json + ".moving"));
  server.Kill();
  std::filesystem::remove_all(dir);
}

}  // namespace
