// scene_frame.cpp - one frame of the controller on a busy board: Update then
// Draw into the four layers (the scene of tests/draw/scene_busy.h).
//
// The aim is 0.5 % of a 60 Hz frame (16.7 ms) or less on one core: the counter
// "frame_share_pct" reports the thread's CPU time per frame as a percentage
// of it (CPU time, so other work on a busy machine does not count).
#include <benchmark/benchmark.h>

#include <time.h>

#include "draw/scene_busy.h"

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_SceneUpdateAndDraw(benchmark::State& state) {
  didovi::test::BusyScene scene;
  for (int i = 0; i < 30; i++) scene.Frame();  // settle the fades
  const double start = ThreadSeconds();
  for (auto _ : state) {
    scene.Frame();
    benchmark::DoNotOptimize(scene.layers[0]->MXvertices.data());
    benchmark::ClobberMemory();
  }
  const double seconds = ThreadSeconds() - start;
  int quads = 0;
  for (didovi::EngineRenderLayer* l : scene.layers) quads += l->quadIndex;
  state.counters["quads"] = quads;
  state.counters["particles"] =
      scene.game->pm_back->LiveCount() + scene.game->pm_front->LiveCount() + scene.game->pm_add->LiveCount();
  // CPU time per frame as a share of a 60 Hz frame, in percent.
  state.counters["frame_share_pct"] = seconds / static_cast<double>(state.iterations()) / (1.0 / 60.0) * 100.0;
}
BENCHMARK(BM_SceneUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
