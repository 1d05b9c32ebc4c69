// core_board - the board's step in each state, and whole seeded games.
//
// Each state's benchmark rebuilds its board outside the timing and times one
// UpdateGrid call at a fixed 1/60 s frame. The game benchmark plays a seeded
// game (random legal moves, then the fall) frame by frame to game over.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/qgame.h"
#include "engine/random.h"
#include "host/engine_audio_layer.h"

namespace {

using namespace didovi;

// Owns a whole game without a window loop. The audio layer is declared before the game, so it is
// constructed first and destroyed last, and the pointer the game receives stays valid; grid is
// borrowed from the game.
struct Rig {
  EngineAudioLayer audio;
  std::unique_ptr<QGame> game;
  Grid* grid;
  Rig() {
    // Statics outlive a Rig, so they are reset before each new game is constructed.
    QGame::ResetStatics();
    engine::Random::Seed(42);
    game = std::make_unique<QGame>(nullptr, &audio);
    grid = game->grid.get();
    game->tutorial_state = TutorialState::CLEARED_3_LINES;
    QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
    QGame::FRAMETIME_RATIO = 1;
  }
  void Clear() {
    for (int c = 0; c < 8; c++)
      for (int r = 0; r < 15; r++) grid->didovi[c][r].alive = false;
    grid->UpdateCellStates(false);
  }
  void Put(int c, int r, ShapeType st, BlockColor bc, BlockType bt = BlockType::NORMAL) {
    grid->AddNewBlock(c, r, st, bc, bt, false, false);
  }
  // A half-full board: eight mixed rows with one gap each, pieces above.
  void Stack() {
    Clear();
    // The gap column is r * 3 mod 8, giving 0, 3, 6, 1, 4, 7, 2, 5 for rows 0 to 7: one gap per
    // row, and no column has two.
    for (int r = 0; r < 8; r++)
      for (int c = 0; c < 8; c++)
        if (c != (r * 3) % 8) Put(c, r, ShapeType::_1x1, (c + r) % 2 ? BlockColor::RED : BlockColor::BLUE);
    Put(1, 10, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY);
    Put(5, 11, ShapeType::_L4_TR, BlockColor::RED);
    grid->UpdateMoveStates();
  }
};

// Forces the state directly, so a benchmark can enter a step without playing up to it.
void SetState(Rig& rig, GridState s, float timer) {
  rig.grid->state = s;
  rig.grid->state_timer = timer;
}

void BM_StepReady(benchmark::State& st) {
  Rig rig;
  rig.Stack();
  for (auto _ : st) {
    // The state is set again each pass because the step may change it; these two stores are timed
    // too.
    SetState(rig, GridState::READY, 0);
    rig.grid->UpdateGrid();
  }
}
BENCHMARK(BM_StepReady);

void BM_StepFalling(benchmark::State& st) {
  Rig rig;
  for (auto _ : st) {
    st.PauseTiming();
    rig.Stack();
    SetState(rig, GridState::FALLING, 0);
    rig.grid->fall_amt = 1;
    st.ResumeTiming();
    rig.grid->UpdateGrid();
  }
}
BENCHMARK(BM_StepFalling);

void BM_StepDestroy(benchmark::State& st) {
  Rig rig;
  for (auto _ : st) {
    st.PauseTiming();
    rig.Stack();
    // Uses the same formula as the gaps in Stack, so columns 0, 3 and 6 are filled in rows 0, 1
    // and 2; the two must change together.
    for (int r = 0; r < 3; r++) rig.Put((r * 3) % 8, r, ShapeType::_1x1, BlockColor::BLUE);  // three full rows
    SetState(rig, GridState::DESTROY, 0);
    st.ResumeTiming();
    rig.grid->UpdateGrid();
  }
}
BENCHMARK(BM_StepDestroy);

void BM_StepDestroyAnim(benchmark::State& st) {
  Rig rig;
  rig.Stack();
  for (auto _ : st) {
    // Rewinds the animation's progress, so each pass starts again at row 0 with one row counted.
    rig.grid->next_destroy_anim_row = 0;
    rig.grid->row_destroy_count = 1;
    SetState(rig, GridState::DESTROY_ANIM, 0.2f);
    rig.grid->UpdateGrid();
  }
}
BENCHMARK(BM_StepDestroyAnim);

void BM_StepSpawn(benchmark::State& st) {
  Rig rig;
  for (auto _ : st) {
    st.PauseTiming();
    rig.Stack();
    SetState(rig, GridState::SPAWN, 0);
    st.ResumeTiming();
    rig.grid->UpdateGrid();  // scoring, new pieces, snapshot, hint search
  }
}
BENCHMARK(BM_StepSpawn);

// Nothing is paused here, so building the rig and the opening board counts towards the time. Seeds
// run 1, 2, 3 and so on, one per game.
void BM_WholeSeededGame(benchmark::State& st) {
  int64_t frames = 0;
  uint64_t seed = 1;
  for (auto _ : st) {
    Rig rig;
    engine::Random::Seed(seed);
    // Moves come from their own generator, so choosing them draws nothing from the game's random
    // sequence.
    engine::Xoshiro128 moves(seed++);
    rig.game->no_particles_effects = true;
    rig.grid->InitGrid();
    rig.grid->AddInitialDidovi();
    rig.game->no_particles_effects = false;
    rig.grid->UpdateMoveStates();
    SetState(rig, GridState::READY, 0);
    Grid& g = *rig.grid;
    for (int turn = 0; turn < 2000 && g.state != GridState::GAMEOVER; turn++) {
      // One number covers the 8 x 15 cells column by column: 37 is column 2, row 7.
      int pick = moves.Range(0, 120), c = pick / 15, r = pick % 15;
      // Walks on from the random cell, wrapping from 119 to 0, until a live, movable block turns
      // up; 120 steps visit every cell once.
      for (int k = 0; k < 120 && !(g.didovi[c][r].alive && g.didovi[c][r].can_move); k++) {
        pick = (pick + 1) % 120;
        c = pick / 15;
        r = pick % 15;
      }
      g.HighlightBlockAtCell(c, r);
      const int dir = moves.Range(0, 2) ? 1 : -1;
      for (int s = moves.Range(1, 5); s > 0; s--) g.MoveHighlighted(dir);
      g.MaybeShatter();
      g.ClearHighlight(true);
      g.state = GridState::FALLING;
      g.state_timer = 0;
      g.fall_amt = 1;
      // The cap stops a board that never comes to rest from hanging the run.
      for (int f = 0; f < 5000 && g.state != GridState::READY && g.state != GridState::GAMEOVER; f++) {
        QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
        QGame::FRAMETIME_RATIO = 1;
        g.UpdateGrid();
        rig.game->pm_front->UpdateSparkle();
        rig.game->pm_back->UpdateSparkle();
        rig.game->pm_add->UpdateSparkle();
        rig.game->camera->CalculateShakes();
        rig.game->camera->UpdateCamera();
        frames++;
      }
    }
  }
  // Divides the total by the iterations, giving mean frames per game.
  st.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeSeededGame)->Unit(benchmark::kMillisecond);

}  // namespace
