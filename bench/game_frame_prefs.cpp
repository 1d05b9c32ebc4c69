// The game's frame over 20 s of play at 60 frames a second: 1,200 frames,
// four of them with the session heartbeat's change of the preferences; with
// a statistics back end configured (our own server on 127.0.0.1), and
// without one, where the heartbeat's frames carry the preferences alone
// (with the back end, the analytics queue's own writes fall in frames of
// their own and in some of the heartbeat's). Each iteration is one frame
// (wall time, measured around the frame alone).
// Counters:
//   heartbeat_us  the median of the frames in which the heartbeat stored
//                 its time: what a preference change costs the frame
//   other_us      the median of the other frames
//   max_us        the slowest frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/settings_file.h"
#include "host/game_scene.h"
#include "platform/save_writer.h"
#include "support/stats_server.h"

namespace {

void GameFrames(benchmark::State& state, bool back_end) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  didovi::test::StatsServer server;
  if (back_end && !server.Start()) {
    state.SkipWithError("the statistics server did not start");
    return;
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "didovi_bench_prefs_XXXXXX").string();
  const std::string dir = ::mkdtemp(tmpl.data());
  engine::EngineConfig config;
  config.headless = true;
  config.seed_set = true;
  config.seed = 5;
  config.data_dir = dir;
  config.resource_dir = DIDOVI_RESOURCE_DIR;
  std::string error;
  if (!engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::SaveWriter::Shared().Start();
  if (back_end)
    engine::SettingsFile::LoadText(R"({"CorvixAnalyticsTracker": {"ServerUrl": ")" + server.Url() + R"("}})");
  didovi::SceneSettings settings;
  didovi::ApplySettingsFile(settings);
  if (didovi::BuildGameScene(settings, &error) == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) engine::Engine::RunFrame();
  std::vector<double> heartbeat, other;
  heartbeat.reserve(16);
  other.reserve(1200);
  std::string end_time = engine::Prefs::GetString("SessionEndTime");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine::Engine::RunFrame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    std::string now = engine::Prefs::GetString("SessionEndTime");
    if (now != end_time) {
      heartbeat.push_back(s);
      end_time.swap(now);
    } else {
      other.push_back(s);
    }
  }
  engine::Engine::Shutdown();
  platform::SaveWriter::Shared().Stop();
  engine::SettingsFile::Clear();
  engine::log::SetHook({});
  std::filesystem::remove_all(dir);
  const auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2] * 1e6;
  };
  double slowest = 0;
  for (double s : heartbeat) slowest = std::max(slowest, s);
  for (double s : other) slowest = std::max(slowest, s);
  state.counters["heartbeats"] = static_cast<double>(heartbeat.size());
  state.counters["heartbeat_us"] = median(heartbeat);
  state.counters["other_us"] = median(other);
  state.counters["max_us"] = slowest * 1e6;
}
void BM_GameFrameWithBackEnd(benchmark::State& state) { GameFrames(state, true); }
void BM_GameFrame(benchmark::State& state) { GameFrames(state, false); }
BENCHMARK(BM_GameFrameWithBackEnd)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
