// scene_frame.cpp - one frame of the controller on a busy board: Update then
// Draw into the four layers (the scene of tests/draw/scene_busy.h).
//
// Every iteration draws the same frames: a new scene is built and settled
// for 30 frames outside the timing, then frames 31 to 40 are timed. The
// scene changes from frame to frame (particles fade and die, effects start
// again), so timing one long run would time a workload that depends on how
// many iterations the run makes. The time reported is per frame.
//
// The aim is 0.5 % of a 60 Hz frame (16.7 ms) or less on one core: the counter
// "frame_share_pct" reports the thread's CPU time per frame as a percentage
// of it (CPU time, so other work on a busy machine does not count).
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>

#include "draw/scene_busy.h"

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr int kSettleFrames = 30;  // the fades settle
constexpr int kTimedFrames = 10;

void BM_SceneUpdateAndDraw(benchmark::State& state) {
  double seconds = 0;
  int quads = 0, particles = 0;
  for (auto _ : state) {
    auto scene = std::make_unique<didovi::test::BusyScene>();
    for (int i = 0; i < kSettleFrames; i++) scene->Frame();
    const double start = ThreadSeconds();
    for (int i = 0; i < kTimedFrames; i++) {
      scene->Frame();
      benchmark::DoNotOptimize(scene->layers[0]->MXvertices.data());
      benchmark::ClobberMemory();
    }
    const double spent = ThreadSeconds() - start;
    seconds += spent;
    state.SetIterationTime(spent / kTimedFrames);
    quads = 0;
    for (didovi::EngineRenderLayer* l : scene->layers) quads += l->quadIndex;
    particles =
        scene->game->pm_back->LiveCount() + scene->game->pm_front->LiveCount() + scene->game->pm_add->LiveCount();
  }
  // The last timed frame's work: the same in every iteration and every run.
  state.counters["quads"] = quads;
  state.counters["particles"] = particles;
  // CPU time per frame as a share of a 60 Hz frame, in percent.
  const double frames = static_cast<double>(state.iterations()) * kTimedFrames;
  state.counters["frame_share_pct"] = frames > 0 ? seconds / frames / (1.0 / 60.0) * 100.0 : 0;
}
// A fixed count: building and settling a scene costs far more than the timed frames.
BENCHMARK(BM_SceneUpdateAndDraw)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace
