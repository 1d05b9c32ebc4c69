// Start-up to the first frame.
//
// BM_StartupHeadless: inside this process, whose libraries are loaded: the
// engine's start, the game's scene (audio layer, camera, controller, render
// layers, atlas and sounds from the resources) and one frame, headless.
//   of_20ms    its median over its 20 ms aim
//
// BM_StartupWindowed (only with a display): whole processes, as a player
// starts the game. Each repetition starts the game program afresh (exec, its
// shared libraries loaded and linked, SDL, GL, the scene, the first frame)
// and, interleaved with it, two yardsticks (startup_bare_window): a bare
// SDL2 + OpenGL ES 3 window of the same attributes that presents a cleared
// frame, and the same window presenting what any textured first frame costs
// the GL driver (the game's sprite program compiled, a texture of the atlas's
// size uploaded with its mip chain, one quad drawn). Each is timed from just
// before its start to the moment its first frame was handed to the window,
// which all print (DIDOVI_EXIT_AFTER_FIRST_FRAME=1 makes the game do so and
// end). Shutdown is counted on none. One round before the repetitions is not
// counted; the order of the three turns round from one repetition to the next.
//   vs_bare      median of the ratios game / bare window (aim: 1.3 or less)
//   vs_textured  median of the ratios game / textured window
//   game_ms, bare_ms, textured_ms   the medians of each
//
// Four cores, as the aim is stated: taskset -c 0-3 (the programs started
// inherit it), under a display (xvfb-run -a -s "-screen 0 1280x1024x24").
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "host/game_scene.h"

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

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts a program with DIDOVI_EXIT_AFTER_FIRST_FRAME=1 added to this
// process's environment and returns the seconds from just before its start
// to the first frame it reports, or a negative number (with *error) when it
// reports none.
double ProcessFirstFrame(const std::vector<std::string>& args, std::string* error) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "DIDOVI_EXIT_AFTER_FIRST_FRAME=", 30) != 0) env_text.emplace_back(*e);
  env_text.emplace_back("DIDOVI_EXIT_AFTER_FIRST_FRAME=1");
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    *error = "no pipe";
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  const long long t0 = MonotonicNs();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    *error = "cannot start " + args[0] + ": " + std::strerror(spawned);
    return -1;
  }
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t at = text.find("first_frame_ns ");
  if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = args[0] + " reported no first frame (status " + std::to_string(status) + ")";
    return -1;
  }
  return static_cast<double>(std::atoll(text.c_str() + at + 15) - t0) / 1e9;
}

void StartUpHeadless(benchmark::State& state) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});  // keep the output readable
  std::vector<double> game_s;
  for (auto _ : state) {
    const double t0 = WallSeconds();
    engine::EngineConfig config;
    config.headless = true;
    config.data_dir = DataDir();
    config.resource_dir = DIDOVI_RESOURCE_DIR;
    std::string error;
    if (!engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) {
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
    state.ResumeTiming();
  }
  state.counters["of_20ms"] = Median(game_s) / 0.020;
  engine::log::SetHook({});
}

// The "WxH" of the atlas the game's first frame draws with, from its file.
std::string AtlasSize() {
  const auto atlas = engine::Texture::OpenPng(std::string(DIDOVI_RESOURCE_DIR) + "/" +
                                              didovi::SceneSettings{}.texture_hi + ".png");
  return atlas ? std::to_string(atlas->width) + "x" + std::to_string(atlas->height) : "";
}

void StartUpWindowed(benchmark::State& state) {
  const std::string size = AtlasSize();
  const std::vector<std::vector<std::string>> programs = {
      {DIDOVI_GAME_PROGRAM, "--data-dir", DataDir(), "--resources", DIDOVI_RESOURCE_DIR},
      {DIDOVI_BARE_WINDOW_PROGRAM},
      {DIDOVI_BARE_WINDOW_PROGRAM, "--textured", size}};
  std::string error = size.empty() ? "the atlas cannot be read" : "";
  for (const auto& args : programs)  // warm-up, not counted
    if (error.empty() && ProcessFirstFrame(args, &error) < 0) break;
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    for (auto _ : state) {
    }
    return;
  }
  std::vector<double> seconds[3], vs_bare, vs_textured;
  size_t first = 0;
  for (auto _ : state) {
    double s[3] = {0, 0, 0};
    for (size_t k = 0; k < 3; ++k) {
      const size_t p = (first + k) % 3;
      s[p] = ProcessFirstFrame(programs[p], &error);
      if (s[p] < 0) break;
    }
    first = (first + 1) % 3;
    if (s[0] < 0 || s[1] < 0 || s[2] < 0) {
      state.SkipWithError(error.c_str());
      break;
    }
    for (size_t p = 0; p < 3; ++p) seconds[p].push_back(s[p]);
    vs_bare.push_back(s[0] / s[1]);
    vs_textured.push_back(s[0] / s[2]);
  }
  state.counters["vs_bare"] = Median(vs_bare);
  state.counters["vs_textured"] = Median(vs_textured);
  state.counters["game_ms"] = Median(seconds[0]) * 1000;
  state.counters["bare_ms"] = Median(seconds[1]) * 1000;
  state.counters["textured_ms"] = Median(seconds[2]) * 1000;
}

void BM_StartupHeadless(benchmark::State& state) { StartUpHeadless(state); }
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);

#ifdef DIDOVI_HAVE_SDL
void BM_StartupWindowed(benchmark::State& state) { StartUpWindowed(state); }

const bool kWindowedRegistered = [] {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (w && *w)) {
    benchmark::RegisterBenchmark("BM_StartupWindowed", BM_StartupWindowed)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15)
        ->UseRealTime();
    return true;
  }
  std::fprintf(stderr, "bench_host_startup: no display, the windowed start-up is skipped\n");
  return false;
}();
#endif

}  // namespace
