// flow_hint.cpp - the hint search at spawn time on a busy board, and a scripted
// game through the engine's input.
//
//   BM_HintSearchBusyBoard   one FindHintBlock(false), as every spawn runs it,
//                            on a stacked board from a played game where no
//                            move clears a row
//   BM_HintSearchWorstCase   the same on hard boards: board 0 every even
//                            column full (56 movable blocks, every try ends
//                            at once: a column is left empty); board 1 the
//                            fullest board a played game reaches before it
//                            ends; board 2 the even columns over a floor with
//                            one gap (52 movable blocks, every try played
//                            out, every block slid into an odd column falls)
//                            Counters: `us` the search, `reference_us` the
//                            plain copy-every-try search timed in the same
//                            run, `of_budget` the search over its 50 us aim
//   BM_HintSearchFoundEarly  the same on a prepared board whose search ends
//                            at an early block
//   BM_HintSearchClimbedWorst the slowest board a fixed-seed climb finds
//                            (support/flow_hint_climb.h): from the even
//                            columns over a floor with one gap and from
//                            settled random boards, 150 steps each, a board
//                            kept when its search (fastest of 5) is no
//                            quicker; then timed like the worst case.
//                            Counters as there, and `start_us` the search on
//                            the slowest start board
//   BM_ScriptedGameDrop      one drop through the HUD and the frames until the
//                            board rests again (a new game when one ends)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/log.h"
#include "engine/time.h"
#include "support/flow_boards.h"
#include "support/flow_hint_climb.h"
#include "support/hint_reference.h"

using namespace didovi;
using namespace didovi::test;

namespace {

void Quiet() { engine::log::SetHook([](engine::log::Level, std::string_view) {}); }

// Drops until the stack reaches row `height` (a new game when one ends).
void StackUp(FlowRig& rig, int height) {
  rig.StartGame(TutorialState::CLEARED_3_LINES);
  rig.SettleBoard();
  for (int i = 0; i < 200 && rig.grid().highest_row < height; i++) rig.DropOrRestart();
}

// Times the search a spawn runs on the board as it stands.
void TimeHintSearch(benchmark::State& state, Grid& gr) {
  gr.UpdateCellStates(false);
  gr.UpdateMoveStates();
  bool found = false;
  for (auto _ : state) {
    Grid::ALLOW_EFFECTS = false;
    found = gr.FindHintBlock(false);
    QGame::HINT_COL = -1;
    Grid::ALLOW_EFFECTS = true;
    benchmark::DoNotOptimize(found);
  }
  state.counters["highest_row"] = gr.highest_row;
  state.counters["movable"] = MovableCount(gr);
  state.counters["found"] = found;
}

// Median time in microseconds of `run`, over `reps` runs.
template <class F>
double MedianMicros(int reps, F&& run) {
  std::vector<double> t;
  for (int i = 0; i < reps; i++) {
    const auto a = std::chrono::steady_clock::now();
    run();
    t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  std::nth_element(t.begin(), t.begin() + reps / 2, t.end());
  return t[reps / 2];
}

// Times the search against the plain one and against its aim, all in this run.
void TimeAgainstReference(benchmark::State& state, Grid& gr) {
  TimeHintSearch(state, gr);
  auto fast = [&] {
    Grid::ALLOW_EFFECTS = false;
    benchmark::DoNotOptimize(gr.FindHintBlock(false));
    Grid::ALLOW_EFFECTS = true;
  };
  auto plain = [&] {
    Grid::ALLOW_EFFECTS = false;
    benchmark::DoNotOptimize(ReferenceFindHintBlock(gr, false));
    Grid::ALLOW_EFFECTS = true;
  };
  double us = 0, ref = 0;
  for (int round = 0; round < 5; round++) {  // interleaved
    us += MedianMicros(41, fast) / 5;
    ref += MedianMicros(5, plain) / 5;
  }
  state.counters["us"] = us;
  state.counters["reference_us"] = ref;
  state.counters["of_budget"] = us / 50.0;
}

void BM_HintSearchWorstCase(benchmark::State& state) {
  Quiet();
  FlowRig rig;
  rig.g().tutorial_state = TutorialState::CLEARED_3_LINES;
  if (state.range(0) == 0) {
    PutEvenColumnsFull(rig);
  } else if (state.range(0) == 2) {
    PutEvenColumnsOverFloor(rig);
  } else {
    StackUp(rig, 13);
  }
  TimeAgainstReference(state, rig.grid());
}
BENCHMARK(BM_HintSearchWorstCase)->ArgName("board")->Arg(0)->Arg(1)->Arg(2);

// Fastest time in microseconds of the search on the board as it stands.
double FastestSearchMicros(Grid& gr, int reps) {
  double best = 1e30;
  for (int i = 0; i < reps; i++) {
    const auto a = std::chrono::steady_clock::now();
    Grid::ALLOW_EFFECTS = false;
    benchmark::DoNotOptimize(gr.FindHintBlock(false));
    Grid::ALLOW_EFFECTS = true;
    best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
  }
  return best;
}

void BM_HintSearchClimbedWorst(benchmark::State& state) {
  Quiet();
  FlowRig rig;
  rig.g().tutorial_state = TutorialState::CLEARED_3_LINES;
  // The climb runs once; the benchmark's later runs time the board it found.
  static Layout worst;
  static double start_us = 0;
  if (worst.empty()) {
    engine::Xoshiro128 pick(20261231);
    std::vector<Layout> starts;
    PutEvenColumnsOverFloor(rig);
    starts.push_back(LayoutOf(rig.grid()));
    for (int i = 0; i < 3; i++) starts.push_back(RandomSettledLayout(rig, pick));
    auto cost = [](Grid& gr) { return FastestSearchMicros(gr, 5); };
    double worst_us = -1;
    for (const Layout& start : starts) {
      PutLayout(rig, start);
      start_us = std::max(start_us, cost(rig.grid()));
      double us = 0;
      Layout top = Climb(rig, start, 150, pick, cost, [](Grid&) {}, &us);
      if (us > worst_us) {
        worst_us = us;
        worst = top;
      }
    }
  }
  PutLayout(rig, worst);
  TimeAgainstReference(state, rig.grid());
  state.counters["start_us"] = start_us;
}
BENCHMARK(BM_HintSearchClimbedWorst)->Unit(benchmark::kMicrosecond);

void BM_HintSearchBusyBoard(benchmark::State& state) {
  Quiet();
  FlowRig rig;
  StackUp(rig, 10);
  TimeHintSearch(state, rig.grid());
}
BENCHMARK(BM_HintSearchBusyBoard);

void BM_HintSearchFoundEarly(benchmark::State& state) {
  Quiet();
  FlowRig rig;
  rig.g().tutorial_state = TutorialState::CLEARED_3_LINES;
  rig.ClearBoard();
  // Ten rows with two holes each; plenty of single blocks to try.
  for (int r = 0; r < 10; r++)
    for (int c = 0; c < Grid::COLS; c++)
      if (c != (r % 4) && c != (r % 4) + 3) rig.Put(c, r, ShapeType::_1x1, r % 2 ? BlockColor::RED : BlockColor::BLUE);
  TimeHintSearch(state, rig.grid());
}
BENCHMARK(BM_HintSearchFoundEarly);

void BM_ScriptedGameDrop(benchmark::State& state) {
  Quiet();
  FlowRig rig;
  rig.StartGame(TutorialState::CLEARED_3_LINES);
  rig.SettleBoard();
  int64_t frames = 0;
  for (auto _ : state) {
    const int64_t before = engine::Time::frameCount();
    rig.DropOrRestart();
    frames += engine::Time::frameCount() - before;
  }
  state.counters["frames_per_drop"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScriptedGameDrop);

}  // namespace
