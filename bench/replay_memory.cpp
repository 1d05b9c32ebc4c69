// Peak memory of a window run (Xvfb will do) that plays, opens SAVE REPLAY
// and exports a GIF: the tutorial's move played with the mouse, the clip kept
// once the board has settled, the save-replay screen opened (its preview
// cycling through the clip), the GIF exported, a second more on that screen.
// Each repetition is a process of its own, forked before SDL starts, so no
// repetition carries another's high-water mark or heap; the three are
// reported one by one and as mean, median and spread. Counters (MiB):
//   peak_mb       the run's peak resident size (VmHWM)
//   menu_mb       the resident size on the first screen, before anything is recorded
//   clip_frames   frames of the exported clip
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/bench/bench_replay_memory
//
// DIDOVI_REPLAY_MEMORY_IN_PROCESS=1 runs the repetitions in this process
// instead, for a heap profiler that does not follow a fork (heaptrack:
// add --benchmark_repetitions=1); a second repetition then carries the
// first's peak.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "support/window/game_mouse.h"
#include "ui/ui_manager.h"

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

struct RunFigures {
  double peak_mb = 0, menu_mb = 0;
  int clip_frames = 0;
  char error[200] = {};
};

// One run, in the child process.
RunFigures PlayKeepOpenExport(const std::string& root) {
  RunFigures out;
  auto fail = [&](const std::string& why) {
    std::snprintf(out.error, sizeof out.error, "%s", why.c_str());
    return out;
  };
  setenv("HOME", root.c_str(), 1);  // the gallery copy goes below it
  setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  engine::EngineConfig config;
  config.data_dir = root + "/data";
  config.resource_dir = DIDOVI_RESOURCE_DIR;
  config.seed_set = true;
  config.seed = 5;
  config.decode_ahead = {didovi::SceneSettings{}.texture_hi};  // as the game does
  config.load_ahead_clips = didovi::StartupClips(didovi::SceneSettings{});
  std::string error;
  if (!engine::Engine::Init(config, engine::CreateSdlBackend(), &error)) return fail("no window: " + error);
  didovi::EngineManager* host = didovi::BuildGameScene(didovi::SceneSettings{}, &error);
  if (host == nullptr) return fail("no scene: " + error);
  didovi::QGame& g = *host->game;
  auto frames = [](int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame();
  };
  frames(120);
  out.menu_mb = StatusMegabytes("VmRSS:");
  if (didovi::QGame::HINT_COL < 0) return fail("the tutorial names no move");
  const float cam_y = g.camera->engine_camera->cam_offset_y;
  auto mouse = [&](Uint32 type, float gx, float gy) { didovi::test::PushGameMouse(type, gx, gy, 540, 960, cam_y); };
  didovi::test::DragHintedMove(mouse, frames, 10);
  for (int i = 0; i < 900 && !host->CanShareGIF(); ++i) frames(1);
  if (!host->CanShareGIF()) return fail("no clip was kept");
  // The save-replay screen, as the settings' SAVE REPLAY opens it, and its
  // EXPORT GIF.
  g.ui_front->DestroyAll();
  g.next_game_state = didovi::GameState::GS_SHARE2;
  g.menu_state = 0;
  g.menu_timer = -0.5f;
  frames(90);
  g.ReplayExport();
  g.gif_export_started = true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!host->gif_export_complete && host->gif_export_error.empty() && std::chrono::steady_clock::now() < until)
    frames(1);
  if (!host->gif_export_complete) return fail("the export did not complete: " + host->gif_export_error);
  frames(60);
  out.clip_frames = host->gif_last_frame_count;
  out.peak_mb = StatusMegabytes("VmHWM:");
  return out;
}

// Runs PlayKeepOpenExport in a forked child and returns what it found.
RunFigures RunInChild() {
  RunFigures figures;
  const char* in_process = std::getenv("DIDOVI_REPLAY_MEMORY_IN_PROCESS");
  const bool fork_it = in_process == nullptr || std::strcmp(in_process, "1") != 0;
  char tmpl[] = "/tmp/didovi_bench_replay_memory_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (dir == nullptr) {
    std::snprintf(figures.error, sizeof figures.error, "no temporary folder");
    return figures;
  }
  const std::string root = dir;
  int fds[2];
  if (pipe(fds) != 0) {
    std::snprintf(figures.error, sizeof figures.error, "no pipe");
    return figures;
  }
  std::fflush(nullptr);
  if (!fork_it) {
    figures = PlayKeepOpenExport(root);
    engine::Engine::Shutdown();
    std::filesystem::remove_all(root);
    return figures;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const RunFigures f = PlayKeepOpenExport(root);
    const ssize_t n = write(fds[1], &f, sizeof f);
    _exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  close(fds[1]);
  size_t got = 0;
  for (ssize_t n; got < sizeof figures && (n = read(fds[0], reinterpret_cast<char*>(&figures) + got,
                                                    sizeof figures - got)) > 0;)
    got += static_cast<size_t>(n);
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (got != sizeof figures)
    std::snprintf(figures.error, sizeof figures.error, "the run ended without figures (status %d)", status);
  std::filesystem::remove_all(root);
  return figures;
}

void BM_PlayOpenSaveReplayExport(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no display (run under xvfb-run)");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    const RunFigures f = RunInChild();
    if (f.error[0] != '\0') {
      state.SkipWithError(f.error);
      break;
    }
    state.counters["peak_mb"] = f.peak_mb;
    state.counters["menu_mb"] = f.menu_mb;
    state.counters["clip_frames"] = f.clip_frames;
  }
}
BENCHMARK(BM_PlayOpenSaveReplayExport)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace
