// Start-up to the end of the first frame: engine start, the game's scene
// (audio layer, camera, controller, render layers, atlas and sounds loaded
// from the resources) and one frame. Headless always; windowed (SDL) only
// when a display is there, otherwise that case is not registered.
// Counters, from thread CPU time and wall time of this run:
//   of_20ms    the headless start over its 20 ms aim
//   vs_floor   the windowed start over the floor measured in turn with it:
//              the engine's bare window with its GL context, an empty scene
//              cleared and presented once (the aim is 1.3 or less)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// The floor of a windowed start: engine and window up, one empty frame.
bool BareWindowFrame() {
#ifdef DIDOVI_HAVE_SDL
  engine::EngineConfig config;
  config.data_dir = DataDir();
  config.resource_dir = DIDOVI_RESOURCE_DIR;
  std::string error;
  if (!engine::Engine::Init(config, engine::CreateSdlBackend(), &error)) return false;
  engine::Engine::RunFrame();
  engine::Engine::Shutdown();
  return true;
#else
  return false;
#endif
}

void StartUp(benchmark::State& state, bool headless) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});  // keep the output readable
  double game_s = 0, floor_s = 0;
  for (auto _ : state) {
    const double t0 = WallSeconds();
    engine::EngineConfig config;
    config.headless = headless;
    config.data_dir = DataDir();
    config.resource_dir = DIDOVI_RESOURCE_DIR;
    config.decode_ahead = {didovi::SceneSettings{}.texture_hi};  // as the game does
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
    game_s += WallSeconds() - t0;
    state.PauseTiming();
    engine::Engine::Shutdown();
    if (!headless) {
      const double t1 = WallSeconds();
      BareWindowFrame();
      floor_s += WallSeconds() - t1;
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  if (headless) state.counters["of_20ms"] = game_s / n / 0.020;
  if (!headless && floor_s > 0) {
    state.counters["vs_floor"] = game_s / floor_s;
    state.counters["floor_ms"] = floor_s / n * 1000;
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
        ->Iterations(5);
    return true;
  }
  std::fprintf(stderr, "bench_host_startup: no display, the windowed start-up is skipped\n");
  return false;
}();
#endif

}  // namespace
