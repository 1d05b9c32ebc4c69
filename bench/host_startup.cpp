// Start-up to the end of the first frame: engine start, the game's scene
// (audio layer, camera, controller, render layers, atlas and sounds loaded
// from the resources) and one frame. Headless always; windowed (SDL) only
// when a display is there, otherwise that case is not registered. The aim
// for the windowed start is 200 ms.
#include <benchmark/benchmark.h>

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

void StartUp(benchmark::State& state, bool headless) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});  // keep the output readable
  for (auto _ : state) {
    engine::EngineConfig config;
    config.headless = headless;
    config.data_dir = DataDir();
    config.resource_dir = DIDOVI_RESOURCE_DIR;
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
    state.PauseTiming();
    engine::Engine::Shutdown();
    state.ResumeTiming();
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
