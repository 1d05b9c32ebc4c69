// Engine frame costs: an empty headless frame, and a frame resuming 1,000
// routines that each wait one frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace {

using namespace engine;

void StartEngine() {
  EngineConfig c;
  c.headless = true;
  c.data_dir = (std::filesystem::temp_directory_path() / "didovi-bench").string();
  c.seed_set = true;
  Engine::Init(c, CreateHeadlessBackend(), nullptr);
}

// Start and shutdown sit outside the loop, so only RunFrame is timed.
void BM_EmptyFrame(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) Engine::RunFrame();
  Engine::Shutdown();
}
BENCHMARK(BM_EmptyFrame);

// Adds nothing to Component; it exists to give the routines an owner.
struct Holder : Component {};

// Never finishes, so n must outlive the routine; the caller's counter is a local that lasts past
// Shutdown.
Routine Spin(long* n) {
  for (;;) {
    ++*n;
    co_await WaitFrame();
  }
}

void BM_Frame1000RoutineResumes(benchmark::State& state) {
  StartEngine();
  long resumes = 0;
  auto* h = Scene::CreateObject("routines")->AddComponent<Holder>();
  for (int i = 0; i < 1000; ++i) h->StartRoutine(Spin(&resumes));
  // One untimed frame runs before measuring. Its resumes are counted too, which is why the divisor
  // below is iterations + 1.
  Engine::RunFrame();
  for (auto _ : state) Engine::RunFrame();
  state.counters["resumes/frame"] = benchmark::Counter(static_cast<double>(resumes) / (state.iterations() + 1));
  Engine::Shutdown();
}
BENCHMARK(BM_Frame1000RoutineResumes);

}  // namespace
