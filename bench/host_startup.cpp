// Start-up to the end of the first frame: engine start, the game's scene
// (audio layer, camera, controller, render layers, atlas and sounds loaded
// from the resources) and one frame. Headless always; windowed (SDL) only
// when a display is there, otherwise that case is not registered.
// Counters, from the medians of the repetitions (wall time; a windowed
// repetition times the game's start and then the floor's, so both see the
// same load of the machine):
//   of_20ms    the headless start over its 20 ms aim
//   vs_floor   the windowed start over the floor: the engine's bare window
//              with its GL context, an empty scene cleared and presented once
//              (the aim is 1.3 or less). Both are timed to the end of their
//              first frame; neither counts its shutdown
//   floor_ms   the floor; game_ms the windowed start
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "host/game_scene.h"
#ifdef DIDOVI_HAVE_SDL
#include "engine/sdl/sdl_backend.h"
#endif

namespace {

std::string DataDir() {
  const auto dir = std::filesystem::temp_directory_path() / "didovi_bench_host_startup";
  std::filesystem::create_directories(dir);
  return dir.string();
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The floor of a windowed start: engine and window up, one empty frame.
// Returns the seconds to the end of that frame (the shutdown after it is
// not counted), or a negative number when no window could be made.
double BareWindowFrame() {
#ifdef DIDOVI_HAVE_SDL
  const double t0 = WallSeconds();
  engine::EngineConfig config;
  config.data_dir = DataDir();
  config.resource_dir = DIDOVI_RESOURCE_DIR;
  std::string error;
  if (!engine::Engine::Init(config, engine::CreateSdlBackend(), &error)) return -1;
  engine::Engine::RunFrame();
  const double seconds = WallSeconds() - t0;
  engine::Engine::Shutdown();
  return seconds;
#else
  return -1;
#endif
}

void StartUp(benchmark::State& state, bool headless) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});  // keep the output readable
  std::vector<double> game_s, floor_s;
  for (auto _ : state) {
    const double t0 = WallSeconds();
    engine::EngineConfig config;
    config.headless = headless;
    config.data_dir = DataDir();
    config.resource_dir = DIDOVI_RESOURCE_DIR;
    config.decode_ahead = {didovi::SceneSettings{}.texture_hi};  // as the game does
    config.load_ahead_clips = didovi::StartupClips(didovi::SceneSettings{});
    std::unique_ptr<engine::Backend> backend;
#ifdef DIDOVI_HAVE_SDL
    backend = headless ? engine::CreateHeadlessBackend() : engine::CreateSdlBackend();
#else
    backend = engine::CreateHeadlessBackend();
#endif
    std::string error;
    if (!engine::Engine::Init(config, std::move(backend), &error)) {
      state.SkipWithError(("engine start failed: " + error).c_str());
      break;
    }
    if (didovi::BuildGameScene(didovi::SceneSettings{}, &error) == nullptr) {
      state.SkipWithError(("scene failed: " + error).c_str());
      engine::Engine::Shutdown();
      break;
    }
    engine::Engine::RunFrame();
    game_s.push_back(WallSeconds() - t0);
    state.PauseTiming();
    engine::Engine::Shutdown();
    if (!headless) {
      const double floor = BareWindowFrame();
      if (floor > 0) floor_s.push_back(floor);
    }
    state.ResumeTiming();
  }
  const double game = Median(game_s), floor = Median(floor_s);
  if (headless) state.counters["of_20ms"] = game / 0.020;
  if (!headless && floor > 0) {
    state.counters["vs_floor"] = game / floor;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["game_ms"] = game * 1000;
  }
  engine::log::SetHook({});
}

void BM_StartupHeadless(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);

#ifdef DIDOVI_HAVE_SDL
void BM_StartupWindowed(benchmark::State& state) { StartUp(state, false); }

const bool kWindowedRegistered = [] {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (w && *w)) {
    benchmark::RegisterBenchmark("BM_StartupWindowed", BM_StartupWindowed)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    return true;
  }
  std::fprintf(stderr, "bench_host_startup: no display, the windowed start-up is skipped\n");
  return false;
}();
#endif

}  // namespace
