// Statistics queue speed: recording one analytics event (the tracker's whole
// path on the main thread: the record made, queued and handed to the writer
// thread, in binary and in JSON mode; the writer thread runs, as in the
// game, so what is timed is the main thread's cost per event), and loading a
// stored queue of 10,000 records at start-up. Recording must stay far below
// the 100 ms that the tracker reports as a slow save (and makes no sync of
// its own); loading a large queue well under 10 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/save_writer.h"
#include "services/analytics/binary_queue.h"
#include "services/analytics/corvix_analytics_tracker.h"
#include "services/storage/json_queue_file.h"
#include "services/storage/simple_storage.h"

namespace {

using Corvix::Analytics::CorvixAnalyticsTracker;
using Corvix::Analytics::EventParams;
using Corvix::Network::Stat;

std::string TempDir(const char* base = "/tmp") {
  std::string tmpl = std::string(base) + "/didovi_bench_stats_XXXXXX";
  return mkdtemp(tmpl.data());
}

// A record like the game's: an event with the standard parameters.
Stat GameRecord(int i) {
  Stat s;
  s.Message = "Game_Over";
  s.Payload = Corvix::Network::StatPayload{{"Score", std::to_string(1000 + i)}, {"Difficulty", "2"},
                                           {"Didovi", "345"}, {"Time", "183456"}, {"Sessions", "12"}};
  s.AppVersion = "1.0.0";
  s.CreatedAt = "2026-12-29T20:32:52.1234567Z";
  return s;
}

// A headless engine on its own folder, with the tracker pointed at nothing
// that answers (its send loop only waits), and the writer thread running.
struct Engine {
  std::string dir = TempDir();
  CorvixAnalyticsTracker* tracker = nullptr;
  explicit Engine(bool binary) {
    engine::log::SetHook([](engine::log::Level, std::string_view) {});
    engine::EngineConfig c;
    c.headless = true;
    c.data_dir = dir;
    std::string err;
    engine::Engine::Init(c, engine::CreateHeadlessBackend(), &err);
    Corvix::SimpleStorage::ResetStatics();
    CorvixAnalyticsTracker::ResetStatics();
    platform::SaveWriter::Shared().Start();
    tracker = engine::Scene::CreateObject("Analytics")
                  ->AddComponent<CorvixAnalyticsTracker>(
                      CorvixAnalyticsTracker::Settings{"http://127.0.0.1:9", "bench", binary, false, false});
  }
  ~Engine() {
    platform::SaveWriter::Shared().Stop();  // every write handed over is done (not timed)
    engine::Engine::Shutdown();
    CorvixAnalyticsTracker::ResetStatics();
    std::filesystem::remove_all(dir);
    engine::log::SetHook({});
  }
};

void BM_RecordEventBinary(benchmark::State& state) {
  Engine e(true);
  const EventParams params{{"Score", "1234"}, {"Difficulty", "2"}, {"Didovi", "345"}, {"Time", "183456"},
                           {"Sessions", "12"}};
  for (auto _ : state) e.tracker->LogEvent("Game_Over", params);
}
BENCHMARK(BM_RecordEventBinary)->Unit(benchmark::kMicrosecond);

// JSON mode rewrites the whole file at every event: the main thread's cost of
// one event is building the text of the queue it joins (state.range(0)
// records) and handing it over; the writer thread writes it.
void BM_RecordEventJson(benchmark::State& state) {
  Engine e(false);
  std::vector<Stat> queue;
  for (int i = 0; i < state.range(0); ++i) queue.push_back(GameRecord(i));
  for (auto _ : state) {
    Corvix::JsonQueueFile f;
    f.Begin();
    for (const Stat& s : queue) f.Append(s);
    f.Finish(engine::Time::NowUtc());
    f.Save();
  }
}
BENCHMARK(BM_RecordEventJson)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Start-up with 10,000 stored records: the file opened, every record read and decoded.
void BM_LoadQueue10000(benchmark::State& state) {
  // Made in memory-backed storage where there is one: the 10,000 adds, each
  // synced, would take minutes on a busy disk; loading reads what the page
  // cache holds either way.
  const std::string dir = TempDir(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  const std::string path = dir + "/cvx_analytics_binary_queue";
  {
    Corvix::BinaryQueue q(path);
    q.Initialize();
    for (int i = 0; i < 10000; ++i) {
      const std::vector<uint8_t> b = Stat::Serialize(GameRecord(i));
      q.Add(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
  }
  for (auto _ : state) {
    Corvix::BinaryQueue q(path);
    q.Initialize();
    std::vector<Stat> events;
    events.reserve(10000);
    q.ForEach([&](std::string_view r) {
      Corvix::Network::ByteReader reader(reinterpret_cast<const uint8_t*>(r.data()), r.size());
      events.push_back(Stat::Deserialize(reader));
    });
    benchmark::DoNotOptimize(events.data());
    state.PauseTiming();  // freeing the records is not part of the start-up
    events = {};
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadQueue10000)->Unit(benchmark::kMillisecond);

}  // namespace
