// Peak memory of the game in a window (Xvfb will do) while it holds a kept
// replay clip and a full rolling buffer: 9 s recorded and kept, then 9 s more
// recorded, the preview shown on the save-replay screen meanwhile. Reports
// the process's peak resident size (VmHWM) and the size it had before the
// recorder held anything. Run it alone: the process does nothing else.
//
//   xvfb-run -a ./build/release/bench/bench_replay_memory
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "platform/gif_recorder.h"

namespace {

double StatusMegabytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::atof(line + std::strlen(field));
  std::fclose(f);
  return kb / 1024.0;
}

void BM_WindowRunWithKeptClipAndFullBuffer(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no display (run under xvfb-run)");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    engine::EngineConfig config;
    config.data_dir = "/tmp/didovi_bench_replay_memory";
    config.resource_dir = DIDOVI_RESOURCE_DIR;
    config.seed_set = true;
    config.seed = 5;
    std::string error;
    if (!engine::Engine::Init(config, engine::CreateSdlBackend(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    didovi::EngineManager* host = didovi::BuildGameScene(didovi::SceneSettings{}, &error);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        host->stop_delay = 0;  // the game's own stops held off: the buffer fills
        engine::Engine::RunFrame();
      }
    };
    frames(120);
    state.counters["before_mb"] = StatusMegabytes("VmRSS:");
    host->StartRecording();
    frames(9 * 60);
    host->StopRecordingNow();
    host->gif_last_frame_count = static_cast<int32_t>(host->gif_clip->frames.size());
    state.counters["clip_frames"] = host->gif_last_frame_count;
    double packed = 0;
    for (const didovi::GifFrame* f : host->gif_clip->frames) packed += static_cast<double>(f->packed.capacity());
    state.counters["clip_mb"] = packed / (1024.0 * 1024.0);
    state.counters["with_clip_mb"] = StatusMegabytes("VmRSS:");
    host->game->gif_fade = 1;  // the preview cycles through the kept clip
    host->StartRecording();
    frames(9 * 60);
    state.counters["buffer_frames"] = host->gif_recorder.buffered();
    state.counters["pool_frames"] = host->gif_recorder.pool()->created();
    state.counters["peak_mb"] = StatusMegabytes("VmHWM:");
    engine::Engine::Shutdown();
    std::filesystem::remove_all(config.data_dir);
  }
}
BENCHMARK(BM_WindowRunWithKeptClipAndFullBuffer)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
